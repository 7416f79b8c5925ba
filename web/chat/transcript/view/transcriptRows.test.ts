import { describe, expect, test } from "vitest";
import type { ChatMessage } from "../../types";
import { assistant, user } from "./testing/messages";
import { rowBuilder, transcriptRows } from "./transcriptRows";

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

describe("rows rebuilt as a turn streams", () => {
  test("reusing the rows before the current turn gives exactly what a full build gives", () => {
    // A small deterministic generator keeps failures reproducible.
    let seed = 11;
    const random = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
    const owner = { id: "me", name: "Sam", kind: "owner" as const };
    const build = rowBuilder();
    let messages: ChatMessage[] = [user("Start", { id: "u-start" })];
    for (let step = 0; step < 400; step += 1) {
      const roll = random();
      const last = messages[messages.length - 1];
      if (roll < 0.1) messages = [...messages, user(`Question ${step}`, { id: `u${step}`, ...(random() < 0.3 ? { author: owner } : {}) })];
      else if (roll < 0.2) messages = [...messages, assistant("", { id: `t${step}`, tools: [{ id: `tool${step}`, name: "vault", status: "running" }] })];
      else if (roll < 0.3) messages = [...messages, assistant(step % 2 ? "Compact this conversation." : `Reply ${step}`, { id: `a${step}`, createdAt: step, durationMs: 5 })];
      else if (roll < 0.35 && messages.length > 3) {
        // An earlier turn changes (a tool settles far back): nothing may be reused.
        const at = Math.floor(random() * (messages.length - 1));
        messages = messages.map((message, i) => (i === at ? { ...message, content: `${message.content}!` } : message));
      } else if (roll < 0.4 && messages.length > 2) messages = messages.slice(0, -2);
      else if (last.role === "assistant") messages = [...messages.slice(0, -1), { ...last, content: `${last.content} more` }];
      else messages = [...messages, assistant("", { id: `s${step}` })];
      const streaming = random() < 0.5;
      expect(build(messages, [], streaming)).toEqual(transcriptRows(messages, [], streaming));
    }
  });
});
