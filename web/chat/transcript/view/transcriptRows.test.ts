import { describe, expect, test } from "vitest";
import type { ChatMessage } from "../../types";
import { assistant, user } from "./testing/messages";
import { transcriptRows } from "./transcriptRows";

const owner = { id: "me", name: "Sam", kind: "owner" as const };

describe("transcript rows", () => {
  test("markers, hidden confirmations and empty replies; ordinals count every user message", () => {
    const messages: ChatMessage[] = [
      user("Compact this conversation.", { id: "compact" }),
      assistant("Here is the conversation so far, compacted:\nWe planned a trip.", { id: "summary" }),
      user("I've connected my Gmail.", { id: "confirm" }),
      assistant("", { id: "empty" }),
      user("Hello", { id: "hello" }),
      assistant("Picked this up on my own — Your flight moved\nI rebooked it.", { id: "self" }),
      assistant("Hi!", { id: "hi" }),
    ];
    const rows = transcriptRows(messages, [], false);
    expect(rows.map((row) => [row.key, row.display, row.ordinal])).toEqual([
      ["compact", "compacted", 0],
      ["summary", "summary", 1],
      ["hello", "message", 2],
      ["self", "selfStarted", 3],
      ["hi", "message", 3],
    ]);
  });

  test("an empty reply stays only as the last message while a reply streams", () => {
    const messages = [user("Hi", { id: "q" }), assistant("", { id: "empty" })];
    expect(transcriptRows(messages, [], false).map((row) => row.key)).toEqual(["q"]);
    expect(transcriptRows(messages, [], true).map((row) => row.key)).toEqual(["q", "empty"]);
    // Nothing of an earlier conversation is ever live.
    expect(transcriptRows([user("Now", { id: "now" })], messages, true).map((row) => row.key)).toEqual(["earlier:q", "now"]);
  });

  test("answers, the current turn and the text of the next user message", () => {
    const messages = [
      user("Plan my week", { id: "u1" }),
      assistant("Looking.", { id: "a1" }),
      assistant("", { id: "tools", tools: [{ id: "t", name: "calendar_read", status: "done" }] }),
      assistant("Here is your week.", { id: "a2" }),
      user("Thanks", { id: "u2" }),
      assistant("", { id: "ask", tools: [{ id: "t2", name: "ask_user", status: "done" }], asks: [{ questions: [{ question: "When?", kind: "date" }] }] }),
    ];
    const rows = transcriptRows(messages, [], false);
    const byKey = Object.fromEntries(rows.map((row) => [row.key, row]));
    expect(rows.filter((row) => row.answer).map((row) => row.key)).toEqual(["a2"]);
    expect(rows.filter((row) => row.inCurrentTurn).map((row) => row.key)).toEqual(["ask"]);
    expect([byKey.a1.nextUserText, byKey.a2.nextUserText, byKey.ask.nextUserText]).toEqual(["Thanks", "Thanks", null]);
    expect(rows.filter((row) => row.last).map((row) => row.key)).toEqual(["ask"]);
  });

  test("the previous timed message skips untimed ones and hidden ones still count", () => {
    const timed = assistant("First", { id: "timed", createdAt: 5, durationMs: 1 });
    const messages = [timed, user("q", { createdAt: 9 }), assistant("b", { id: "b", createdAt: 10 }), assistant("c", { id: "c", createdAt: 20 })];
    const rows = transcriptRows(messages, [], false);
    expect(rows.find((row) => row.key === "timed")!.previousTimed).toBeNull();
    expect(rows.find((row) => row.key === "c")!.previousTimed).toBe(timed);
  });

  test("earlier conversations come first, read-only, with their own keys and chain of authors", () => {
    const earlier = [user("Old question", { id: "x", author: owner }), assistant("Old answer", { id: "y" })];
    const live = [user("New question", { id: "x", author: owner })];
    const rows = transcriptRows(live, earlier, false);
    expect(rows.map((row) => [row.key, row.readOnly, row.header, row.last])).toEqual([
      ["earlier:x", true, true, false],
      ["earlier:y", true, false, false],
      // The live thread starts its own chain: its first message names its author again.
      ["x", false, true, true],
    ]);
    expect(rows[1].answer).toBe(true);
  });
});
