import { describe, expect, test, vi } from "vitest";
import { openChatSocket } from "./chatSocket";
import { FakeSocket } from "../testing/fakeSocket";
import { recordingHandlers } from "../testing/recordingHandlers";

function setup(now = () => 1_000) {
  const record = recordingHandlers();
  let socket!: FakeSocket;
  const warn = vi.fn();
  const connection = openChatSocket({
    url: "ws://h/api/agent/ws/chat?token=secret",
    handlers: record.handlers,
    createSocket: (url) => (socket = new FakeSocket(url)),
    now,
    warn,
  });
  return { record, socket, connection, warn };
}

function opened(now?: () => number) {
  const context = setup(now);
  context.socket.handshake();
  context.record.clear();
  return context;
}

describe("server events at connection level", () => {
  test.each([
    ["an empty chunk is ignored", [{ type: "chunk", content: "" }], [], []],
    [
      "the first chunk starts a message and streams; later ones only add text",
      [{ type: "chunk", content: "a" }, { type: "chunk", content: "b" }],
      ["streaming"],
      ["onMessageStart", "onDelta", "onDelta"],
    ],
    [
      "chunk_reset ends streaming, so the next chunk starts a new message",
      [{ type: "chunk", content: "a" }, { type: "chunk_reset" }, { type: "chunk", content: "b" }],
      ["streaming", "thinking", "streaming"],
      ["onMessageStart", "onDelta", "onMessageStart", "onDelta"],
    ],
    [
      "reasoning while streaming leaves the status alone",
      [{ type: "chunk", content: "a" }, { type: "reasoning_delta", content: "hm" }],
      ["streaming"],
      ["onMessageStart", "onDelta", "onReasoningDelta"],
    ],
    ["empty reasoning still means thinking", [{ type: "reasoning_delta", content: "" }], ["thinking"], []],
    [
      "a tool call ends the streamed message; its result means thinking",
      [{ type: "chunk", content: "a" }, { type: "tool_call", name: "vault" }, { type: "tool_result", name: "vault" }, { type: "chunk", content: "b" }],
      ["streaming", "thinking", "streaming"],
      ["onMessageStart", "onDelta", "onToolCall", "onToolResult", "onMessageStart", "onDelta"],
    ],
    [
      "an unavailable agent is a connection error",
      [{ type: "error", code: "SESSION_UNAVAILABLE", message: "Agent is restarting." }],
      ["error"],
      ["onError"],
    ],
    [
      "any other error fails the turn and keeps the connection",
      [{ type: "chunk", content: "a" }, { type: "error", code: "TOOL_FAILED", message: "No." }, { type: "chunk", content: "b" }],
      ["streaming", "connected", "streaming"],
      ["onMessageStart", "onDelta", "onTurnFailed", "onMessageStart", "onDelta"],
    ],
    ["a stop under way changes nothing yet", [{ type: "stop_ack", stopping: true }], [], ["onStopping"]],
    ["a finished stop returns to connected", [{ type: "stop_ack", stopping: false }], ["connected"], []],
    ["tool progress without detail is not passed on", [{ type: "tool_progress", name: "vault" }], [], []],
    ["a tool run needs both ids", [{ type: "tool_update", call_id: "c" }, { type: "tool_update", call_id: "c", run_id: "r" }], [], ["onToolRun"]],
    ["empty follow-ups are not passed on", [{ type: "followups", suggestions: [] }], [], []],
    ["a blank summary is not passed on", [{ type: "summary", summary: "  " }], [], []],
    ["a malformed frame is ignored", ["{oops", '{"type":"later_feature"}'], [], []],
  ])("%s", (_name, events, statuses, others) => {
    const { record, socket } = opened();
    for (const event of events) socket.event(event as Record<string, unknown> | string);
    expect(record.statuses()).toEqual(statuses);
    expect(record.names().filter((name) => name !== "onStatus")).toEqual(others);
  });

  test("a repeated handshake leaves the status alone unless it ends a wait; onConnected comes once", () => {
    const { record, socket } = setup();
    socket.open();
    socket.event({ type: "status", status: "waiting" });
    socket.event({ type: "status", status: "ready" });
    socket.event({ type: "session_start", session_id: "home", resumed: true, message_count: 3 });
    socket.event({ type: "reasoning_delta", content: "working" });
    socket.event({ type: "status", status: "ready" });
    socket.event({ type: "status", status: "waiting" });
    socket.event({ type: "status", status: "ready" });
    expect(record.statuses()).toEqual(["connecting", "waiting", "connected", "thinking", "waiting", "connected"]);
    expect(record.of("onConnected")).toHaveLength(1);
    expect(record.of("onSession")).toEqual([[{ sessionId: "home", resumed: true, messageCount: 3, incognito: false }]]);
  });

  test("a summary is trimmed and a live message gets a live- id and its time", () => {
    const { record, socket } = opened(() => 5_000);
    socket.event({ type: "summary", summary: " Sorted. ", reply_head: " Here " });
    socket.event({ type: "message", session_id: "ch-1", role: "user", content: "hi", at: 1234, author: { id: "c", name: "Cy", kind: "contact" } });
    socket.event({ type: "message", session_id: "ch-1", role: "user", content: "again", at: -1 });
    expect(record.of("onSummary")).toEqual([["Sorted.", "Here"]]);
    const [[, first], [, second]] = record.of("onMessage") as [string, { id: string; createdAt: number }][];
    expect(first).toMatchObject({ createdAt: 1234, author: { id: "c", name: "Cy", kind: "contact" } });
    expect(first.id).toMatch(/^live-1234-[0-9a-z]{6}$/);
    expect(second.createdAt).toBe(5_000);
    expect(second.id).toMatch(/^live-5000-[0-9a-z]{6}$/);
  });
});

describe("the end of a turn", () => {
  test("runs its steps in order and measures the turn from the message that started it", () => {
    let clock = 10_000;
    const { record, socket, connection } = opened(() => clock);
    expect(connection.send("hello", "msg-1")).toBe(true);
    clock = 12_500;
    socket.event({ type: "chunk", content: "Hi" });
    socket.event({ type: "done", full_response: "Hi", sources: ["item1"], model: "m1", input_tokens: 5, output_tokens: 2 });
    expect(record.names()).toEqual([
      "onMessageStart",
      "onStatus",
      "onDelta",
      "onMessageEnd",
      "onTurnAnswer",
      "onRecallSources",
      "onTurnComplete",
      "onTurnMeta",
      "onStatus",
    ]);
    expect(record.of("onTurnMeta")).toEqual([
      [{ model: "m1", inputTokens: 5, cachedInputTokens: undefined, outputTokens: 2, historyUsed: undefined, elapsedMs: 2_500 }],
    ]);
  });

  test("a stopped turn reports its reason instead of the answer", () => {
    const { record, socket } = opened();
    socket.event({ type: "done", stop: "turn_budget", full_response: "partial" });
    socket.event({ type: "done", stop: "something_else", full_response: "whole" });
    expect(record.of("onTurnStopped")).toEqual([["turn_budget"]]);
    expect(record.of("onTurnAnswer")).toEqual([["whole"]]);
  });

  test("done without a message sent on this socket gives no elapsed time", () => {
    const { record, socket } = opened();
    socket.event({ type: "done", model: "m1" });
    socket.event({ type: "done" });
    expect(record.of("onTurnMeta")).toEqual([
      [{ model: "m1", inputTokens: undefined, cachedInputTokens: undefined, outputTokens: undefined, historyUsed: undefined }],
    ]);
  });

  test("two messages sent are timed by two turns, oldest first", () => {
    let clock = 0;
    const { record, socket, connection } = opened(() => clock);
    connection.send("one", "msg-1");
    clock = 100;
    connection.send("two", "msg-2");
    clock = 1_000;
    socket.event({ type: "done" });
    clock = 3_000;
    socket.event({ type: "done" });
    socket.event({ type: "done" });
    expect(record.of("onTurnMeta").map(([meta]) => (meta as { elapsedMs?: number }).elapsedMs)).toEqual([1_000, 2_900]);
  });
});

describe("client frames", () => {
  test("go out as JSON with their fields; voice is sent only when true", () => {
    const { socket, connection } = opened();
    connection.send("typed", "msg-1");
    connection.send("spoken", "msg-2", true);
    connection.stop();
    connection.setMode(true);
    connection.steer("msg-3", "faster");
    connection.unsteer("msg-3");
    connection.approve("ap-1", false);
    connection.carryOn();
    expect(socket.sent).toEqual([
      { type: "message", content: "typed", id: "msg-1" },
      { type: "message", content: "spoken", id: "msg-2", voice: true },
      { type: "stop" },
      { type: "mode", plan: true },
      { type: "steer", id: "msg-3", content: "faster" },
      { type: "unsteer", id: "msg-3" },
      { type: "approval", id: "ap-1", allow: false },
      { type: "continue" },
    ]);
  });

  test("nothing is sent while the socket is not open; send and steer say so", () => {
    const { socket, connection, record } = setup();
    expect(connection.send("early", "msg-1")).toBe(false);
    expect(connection.steer("msg-2", "early")).toBe(false);
    connection.stop();
    socket.handshake();
    socket.event({ type: "done" });
    expect(socket.sent).toEqual([]);
    // The refused send was not counted as a turn start.
    expect(record.of("onTurnMeta")).toEqual([]);
  });
});

describe("failures and closes", () => {
  test.each([
    [1006, false, "Can't reach Velto right now. Trying again…"],
    [1013, true, "Can't reach Velto right now. Trying again…"],
    [1008, true, "Velto couldn't let this chat connect. Try signing in again."],
    [1011, true, "Something went wrong on Velto's side. Try again in a moment."],
    [4429, false, "Velto is open in too many tabs or windows. Close one, then reconnect here."],
    [1001, true, "The connection to Velto dropped. Try again."],
    [1000, false, "The connection to Velto dropped. Try again."],
  ])("a close with %i (handshake %s) says %s", (code, handshake, message) => {
    const { record, socket, warn } = setup();
    if (handshake) socket.handshake();
    record.clear();
    socket.serverClose(code, " going away ");
    expect(record.calls).toEqual([["onClosed", code, handshake], ["onError", message], ["onStatus", "error"]]);
    expect(warn).toHaveBeenCalledWith("[velto-chat-ws] closed", code, "going away", "ws://h/api/agent/ws/chat");
  });

  test("a clean close after the handshake only reports the error status", () => {
    const { record, socket, warn } = opened();
    socket.serverClose(1000);
    expect(record.calls).toEqual([["onClosed", 1000, true], ["onStatus", "error"]]);
    expect(warn).not.toHaveBeenCalled();
  });

  test("an error event says whether the service was ever reached", () => {
    const before = setup();
    before.socket.fail();
    expect(before.record.of("onError")[0]).toEqual(["Can't reach Velto right now. Trying again…"]);
    const after = opened();
    after.socket.fail();
    expect(after.record.of("onError")[0]).toEqual(["The connection to Velto dropped. Trying again…"]);
  });

  test("a socket the client closed reports nothing more", () => {
    const { record, socket, connection } = opened();
    connection.close();
    socket.event({ type: "chunk", content: "late" });
    socket.fail();
    expect(record.calls).toEqual([]);
    expect(socket.closedByClient).toBe(true);
    expect(connection.send("x", "msg-1")).toBe(false);
  });
});
