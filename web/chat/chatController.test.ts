import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { ACTIVE_SESSION_KEY, ChatController } from "./chatController";
import { socketFactory } from "./testing/fakeSocket";
import { recordingHandlers } from "./testing/recordingHandlers";
import type { OutboxEntry } from "./types";

beforeEach(() => {
  vi.useFakeTimers({ now: 1_000_000 });
});
afterEach(() => {
  vi.useRealTimers();
});

function memoryStorage() {
  const values = new Map<string, string>();
  return {
    values,
    getItem: (key: string) => values.get(key) ?? null,
    setItem: (key: string, value: string) => void values.set(key, value),
    removeItem: (key: string) => void values.delete(key),
  };
}

function setup() {
  const factory = socketFactory();
  const track = vi.fn();
  const markStale = vi.fn();
  const sessionStorage = memoryStorage();
  const stored = new Map<string, OutboxEntry[]>();
  const controller = new ChatController({
    createSocket: factory.createSocket,
    getToken: async () => "a.b.c",
    agentBaseUrl: () => "http://h",
    timeZone: () => null,
    now: () => Date.now(),
    random: () => 0.999999,
    warn: () => undefined,
    upload: async (file) => ({ itemId: `item-${file.name}`, name: file.name, kind: "file" }),
    track,
    markStale,
    sessionStorage,
    outboxStorage: { load: async (id) => stored.get(id) ?? [], save: async (id, entries) => void stored.set(id, [...entries]) },
  });
  const events = recordingHandlers();
  controller.subscribe(events.handlers);
  const status = () => controller.manager.getState().status;
  const messageIds = (socket = factory.latest()) => socket.sentOfType("message").map((frame) => frame.id);
  return { controller, events, track, markStale, sessionStorage, stored, status, messageIds, ...factory };
}

async function connected() {
  const context = setup();
  await context.controller.setProfile("p1");
  context.controller.setEnabled(true, 1);
  await vi.advanceTimersByTimeAsync(0);
  context.latest().handshake("home");
  return context;
}

describe("sending", () => {
  test("a message goes out once, the status becomes thinking, and it leaves the outbox on received", async () => {
    const { controller, latest, status, messageIds } = await connected();
    const result = controller.sendMessage("  Hello there  ");
    expect(result).toEqual({ id: expect.stringMatching(/^msg-\d+-\d+$/), steered: false });
    expect(latest().sentOfType("message")).toEqual([{ type: "message", content: "Hello there", id: result!.id }]);
    expect(status()).toBe("thinking");
    latest().event({ type: "received", id: result!.id });
    latest().event({ type: "received", id: result!.id });
    expect(controller.outbox.getEntries()).toEqual([]);
    latest().event({ type: "done" });
    expect(messageIds()).toEqual([result!.id]);
  });

  test("a turn that ends without an acknowledgement sends the message again, once", async () => {
    const { controller, latest, messageIds } = await connected();
    const { id } = controller.sendMessage("are you there?")!;
    latest().event({ type: "done" });
    expect(messageIds()).toEqual([id, id]);
    latest().event({ type: "received", id });
    latest().event({ type: "done" });
    expect(messageIds()).toEqual([id, id]);
  });

  test("a message typed with no connection waits and goes out after the next handshake", async () => {
    const { controller, latest, sockets, messageIds } = await connected();
    latest().fail();
    const { id } = controller.sendMessage("typed offline")!;
    expect(controller.outbox.getEntries().map((e) => e.id)).toEqual([id]);
    await vi.advanceTimersByTimeAsync(1_000);
    expect(sockets).toHaveLength(2);
    latest().open();
    expect(messageIds()).toEqual([]); // not before the handshake
    latest().event({ type: "session_start", session_id: "home" });
    expect(messageIds()).toEqual([id]);
  });

  test("a drop before the acknowledgement sends again on the next socket; nothing is sent twice on one socket", async () => {
    const { controller, latest, sockets, messageIds } = await connected();
    const { id } = controller.sendMessage("first")!;
    latest().fail();
    await vi.advanceTimersByTimeAsync(1_000);
    latest().handshake();
    latest().event({ type: "status", status: "ready" });
    expect(messageIds(sockets[0])).toEqual([id]);
    expect(messageIds(sockets[1])).toEqual([id]);
    latest().event({ type: "received", id });
    expect(controller.outbox.getEntries()).toEqual([]);
  });

  test("a message sent again after a drop that the service had already answered leaves the window connected, not thinking", async () => {
    const { controller, latest, status, messageIds } = await connected();
    const { id } = controller.sendMessage("first")!;
    // The drop comes after the service stored it and ran its turn, but before its "received"
    // reached the window: the repeat is acknowledged and nothing else comes back.
    latest().fail();
    await vi.advanceTimersByTimeAsync(1_000);
    latest().handshake();
    expect(messageIds()).toEqual([id]);
    latest().event({ type: "received", id });
    expect(controller.outbox.getEntries()).toEqual([]);
    expect(status()).toBe("connected");

    // A message never sent before still shows the turn starting at once.
    controller.sendMessage("third");
    expect(status()).toBe("thinking");
  });

  test.each([
    ["empty text", "   ", [], []],
    ["nothing at all", "", [], []],
  ])("%s sends nothing", async (_name, text, refs, files) => {
    const { controller, track, latest } = await connected();
    expect(controller.sendMessage(text, refs, "", files)).toBeNull();
    expect(track).not.toHaveBeenCalled();
    expect(latest().sent).toEqual([]);
  });

  test("references alone make a message; analytics counts references and files; the voice flag travels", async () => {
    const { controller, track, latest } = await connected();
    controller.sendMessage("", [{ itemId: "01A", name: "a", kind: "note" }], "", [], { voice: true });
    expect(track).toHaveBeenCalledWith("chat_sent", { voice: true, attachments: 1 });
    const [frame] = latest().sentOfType("message");
    expect(frame).toMatchObject({ voice: true, content: expect.stringMatching(/^\[System: User attached vault items\./) });
  });

  test("local files are uploaded before the message, even while a turn runs", async () => {
    const { controller, latest, messageIds } = await connected();
    latest().event({ type: "chunk", content: "busy" });
    const file = new File(["x"], "a.txt", { type: "text/plain" });
    const { id, steered } = controller.sendMessage("with a file", [], "", [file])!;
    expect(steered).toBe(false);
    await vi.waitFor(() => expect(messageIds()).toEqual([id]));
    expect(latest().sentOfType("message")[0].content).toContain("- item_id=item-a.txt name=a.txt kind=file");
  });
});

describe("steering", () => {
  test("a message during a turn goes out as a steer, and 'steered' takes it off the queue", async () => {
    const { controller, latest, events } = await connected();
    controller.sendMessage("first");
    latest().event({ type: "chunk", content: "reply" });
    const { id, steered } = controller.sendMessage("shorter please", [], "Context")!;
    expect(steered).toBe(true);
    expect(latest().sentOfType("steer")).toEqual([{ type: "steer", id, content: "Context\n\nshorter please" }]);
    expect(controller.steering.getEntries()).toEqual([
      { id, sessionId: "home", text: "shorter please", createdAt: Date.now(), sent: true, sentBefore: true },
    ]);
    latest().event({ type: "steered", id, content: "shorter please" });
    expect(controller.steering.getEntries()).toEqual([]);
    expect(events.of("onSteered")).toEqual([[id, "shorter please"]]);
  });

  test("removing a queued steer tells the agent only when it had gone out", async () => {
    const { controller, latest } = await connected();
    controller.sendMessage("first");
    latest().event({ type: "reasoning_delta", content: "..." });
    const sent = controller.sendMessage("one")!;
    controller.unqueueMessage(sent.id);
    expect(latest().sentOfType("unsteer")).toEqual([{ type: "unsteer", id: sent.id }]);

    latest().fail();
    controller.manager.reportStatus("thinking"); // a turn still shown as running, no socket
    const unsent = controller.sendMessage("two")!;
    expect(controller.steering.getEntries()).toEqual([{ id: unsent.id, sessionId: "home", text: "two", createdAt: Date.now(), sent: false }]);
    controller.unqueueMessage(unsent.id);
    expect(controller.steering.getEntries()).toEqual([]);
  });

  test("after a reconnect unconfirmed steers go out as ordinary messages (text only), in order, and are shown as sent", async () => {
    const { controller, latest, sockets, status, messageIds } = await connected();
    const first = controller.sendMessage("write a poem")!;
    latest().event({ type: "received", id: first.id });
    latest().event({ type: "chunk", content: "Roses" });
    const steer = controller.sendMessage("make it rhyme", [], "ctx")!;
    const second = controller.sendMessage("and shorter")!;
    latest().fail();
    await vi.advanceTimersByTimeAsync(1_000);
    expect(sockets).toHaveLength(2);
    latest().handshake();
    expect(latest().sentOfType("message")).toEqual([
      { type: "message", content: "make it rhyme", id: steer.id },
      { type: "message", content: "and shorter", id: second.id },
    ]);
    expect(controller.steering.getEntries()).toEqual([]);
    const shown = controller.transcript.messages().filter((message) => message.role === "user");
    expect(shown.map((message) => [message.id, message.content])).toEqual([
      [first.id, "write a poem"],
      [steer.id, "make it rhyme"],
      [second.id, "and shorter"],
    ]);
    // Their steer frames went out before the drop: the service may have taken them in already,
    // in which case only "received" comes back, so the window does not wait for a turn.
    expect(status()).toBe("connected");
    latest().event({ type: "received", id: steer.id });
    latest().event({ type: "received", id: second.id });
    expect(controller.outbox.getEntries()).toEqual([]);
    expect(messageIds(sockets[0])).toEqual([first.id]);
  });

  test("a steer that never went out starts a turn as an ordinary message; the next waits for that turn to end", async () => {
    const { controller, latest, status, messageIds } = await connected();
    controller.sendMessage("write a poem");
    latest().fail();
    controller.manager.reportStatus("thinking"); // a turn still shown as running, no socket
    const one = controller.sendMessage("one")!;
    const two = controller.sendMessage("two")!;
    expect(controller.steering.getEntries().map((entry) => entry.sent)).toEqual([false, false]);
    await vi.advanceTimersByTimeAsync(1_000);
    latest().handshake();
    expect(messageIds()).toContain(one.id);
    expect(messageIds()).not.toContain(two.id);
    expect(status()).toBe("thinking");
    latest().event({ type: "received", id: one.id });
    latest().event({ type: "done" });
    expect(messageIds()).toContain(two.id);
  });
});

describe("enabling", () => {
  test("enabling connects to home; a reload on the same epoch resumes a stored channel thread", async () => {
    const { controller, latest, sessionStorage } = await connected();
    expect(latest().url).toContain("session_id=home");
    latest().event({ type: "session_start", session_id: "ch-42" });
    expect(sessionStorage.values.get(ACTIVE_SESSION_KEY)).toBe("ch-42");

    controller.setEnabled(false, 1);
    expect(controller.manager.getState().status).toBe("idle");
    expect(latest().closedByClient).toBe(true);
    controller.setEnabled(true, 1);
    await vi.advanceTimersByTimeAsync(0);
    expect(latest().url).toContain("session_id=ch-42");
  });

  test("a new profile epoch forgets the thread and starts at home; the same epoch with a live socket keeps it", async () => {
    const { controller, latest, sockets, sessionStorage } = await connected();
    latest().event({ type: "session_start", session_id: "ch-42" });
    controller.setEnabled(true, 1);
    expect(sockets).toHaveLength(1);
    controller.setEnabled(true, 2);
    await vi.advanceTimersByTimeAsync(0);
    expect(sockets).toHaveLength(2);
    expect(latest().url).toContain("session_id=home");
    expect(sessionStorage.values.has(ACTIVE_SESSION_KEY)).toBe(false);
  });

  test("a profile switch swaps the outbox for the new profile's stored one", async () => {
    const { controller, stored } = await connected();
    stored.set("p2", [{ id: "msg-p2", sessionId: "home", text: "waiting in p2", prefix: "", createdAt: 1 }]);
    controller.sendMessage("p1 message");
    await controller.setProfile("p2");
    expect(controller.outbox.getEntries().map((e) => e.id)).toEqual(["msg-p2"]);
    expect(stored.get("p1")?.map((e) => e.text)).toEqual(["p1 message"]);
  });
});

describe("other areas hear about changes", () => {
  test("tasks after a handshake and on tasks_changed; sessions for a message in another thread", async () => {
    const { latest, markStale } = await connected();
    expect(markStale.mock.calls).toEqual([["tasks"]]);
    markStale.mockClear();
    latest().event({ type: "tasks_changed" });
    latest().event({ type: "tool_result", name: "tasks" });
    latest().event({ type: "message", session_id: "ch-1", role: "user", content: "hi" });
    latest().event({ type: "message", session_id: "home", role: "user", content: "hi" });
    expect(markStale.mock.calls).toEqual([["tasks"], ["task-threads"], ["tasks"], ["sessions"]]);
  });
});
