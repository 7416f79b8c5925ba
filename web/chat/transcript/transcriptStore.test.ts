import { describe, expect, test } from "vitest";
import type { ChatMessage, OutboxEntry } from "../types";
import { mergedMessages, TranscriptStore } from "./transcriptStore";

const message = (id: string, content = id): ChatMessage => ({ id, role: "user", content, createdAt: 1 });
const entry = (id: string, sessionId: string | null, extra: Partial<OutboxEntry> = {}): OutboxEntry => ({
  id,
  sessionId,
  text: `text ${id}`,
  prefix: "",
  createdAt: 2,
  ...extra,
});

describe("mergedMessages", () => {
  test("messages still in the outbox are marked pending; outbox entries of this thread not shown yet follow", () => {
    const attachments = [{ itemId: "01HA", name: "a", kind: "file" }];
    const merged = mergedMessages(
      [message("m1"), message("m2")],
      [entry("m2", "home"), entry("m3", null, { attachments }), entry("m4", "other"), entry("m5", "home", { prefix: "About" })],
      "home",
      false,
    );
    expect(merged).toEqual([
      message("m1"),
      { ...message("m2"), pending: true },
      { id: "m3", role: "user", content: "text m3", createdAt: 2, pending: true, attachments },
      { id: "m5", role: "user", content: "text m5", createdAt: 2, pending: true },
    ]);
  });

  test("an empty outbox hands the transcript back as it is", () => {
    const transcript = [message("m1")];
    expect(mergedMessages(transcript, [], "home", false)).toBe(transcript);
  });

  // After a restart while the service is unreachable no thread has been named yet.
  test.each([
    { incognito: false, shown: ["typed-at-home", "typed-before-any-thread"] },
    { incognito: true, shown: ["typed-before-any-thread"] },
  ])("before the service names the thread (incognito $incognito), waiting messages of the standing thread show", ({ incognito, shown }) => {
    const outbox = [entry("typed-at-home", "home"), entry("typed-before-any-thread", null), entry("typed-elsewhere", "ch-2")];
    expect(mergedMessages([], outbox, null, incognito).map((m) => m.id)).toEqual(shown);
  });
});

describe("TranscriptStore", () => {
  test("cutting before a message drops it and all after; an unknown id changes nothing", () => {
    const store = new TranscriptStore(() => 5);
    store.reset([message("a"), message("b"), message("c")]);
    const before = store.getState();
    store.cutBefore("zz");
    expect(store.getState()).toBe(before);
    store.cutBefore("b");
    expect(store.messages().map((m) => m.id)).toEqual(["a"]);
  });

  test("reading the same thread again keeps the live turn; another thread starts without it", () => {
    const store = new TranscriptStore(() => 5);
    const events = store.handlers(() => true);
    store.reset([message("a")]);
    events.onReasoningDelta!("Thinking about it");
    store.setMessages([message("a"), message("b")]);
    expect(store.getState().liveReasoning).toBe("Thinking about it");
    store.reset([message("x")]);
    expect(store.getState().liveReasoning).toBe("");
  });

  test("messages of another thread do not reach the transcript", () => {
    const store = new TranscriptStore(() => 5);
    const events = store.handlers((sessionId) => sessionId === "home");
    const live = { id: "live-1", role: "user", author: { id: "c1", name: "Sam", kind: "contact" as const }, content: "hello", createdAt: 9 };
    events.onMessage!("ch-2", live);
    expect(store.messages()).toEqual([]);
    events.onMessage!("home", live);
    expect(store.messages().map((m) => m.content)).toEqual(["hello"]);
  });
});
