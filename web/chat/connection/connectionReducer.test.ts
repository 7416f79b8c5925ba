// @vitest-environment node
import { describe, expect, test } from "vitest";
import type { SessionStart } from "../types";
import type { ConnectionEvent } from "./connectionEvents";
import { backoffAttempt, connectionReducer, connectPlan, INITIAL_CONNECTION_STATE, type ConnectionState } from "./connectionReducer";

const after = (events: ConnectionEvent[], from: ConnectionState = INITIAL_CONNECTION_STATE) => events.reduce(connectionReducer, from);
const session = (sessionId: string, incognito = false): SessionStart => ({ sessionId, resumed: true, messageCount: 0, incognito });

describe("the next connect", () => {
  test.each<[string, ConnectionEvent[], { thread: string | null; initialStatus: string }]>([
    ["a first connect opens home", [], { thread: "home", initialStatus: "connecting" }],
    ["the active thread", [{ type: "sessionStarted", session: session("ch-1") }], { thread: "ch-1", initialStatus: "connecting" }],
    [
      "a chosen thread before the active one, shown as waiting when asked",
      [
        { type: "sessionStarted", session: session("ch-1") },
        { type: "resumeChosen", sessionId: "ch-2" },
        { type: "nextConnectChosen", options: { initialStatus: "waiting" } },
      ],
      { thread: "ch-2", initialStatus: "waiting" },
    ],
    ["no thread in incognito", [{ type: "resumeChosen", sessionId: "ch-2" }, { type: "freshStarted", incognito: true }], { thread: null, initialStatus: "connecting" }],
  ])("%s", (_name, events, expected) => {
    expect(connectPlan(after(events), 0)).toMatchObject(expected);
  });

  test("a chosen thread and the connect options are used once", () => {
    const chosen = after([
      { type: "resumeChosen", sessionId: "ch-2" },
      { type: "nextConnectChosen", options: { initialStatus: "waiting" } },
      { type: "connectStarted", freshToken: false, now: 0 },
    ]);
    expect(connectPlan(chosen, 0)).toEqual({ thread: "home", initialStatus: "connecting", freshToken: false });
  });

  test("a refusal before the handshake asks for a fresh token at most once a minute; a handshake ends it", () => {
    const refused: ConnectionEvent = { type: "socketClosed", code: 1006, handshakeComplete: false };
    let state = after([refused]);
    expect(connectPlan(state, 1_000).freshToken).toBe(true);
    state = after([{ type: "connectStarted", freshToken: true, now: 1_000 }, refused], state);
    expect(connectPlan(state, 60_999).freshToken).toBe(false);
    expect(connectPlan(state, 61_000).freshToken).toBe(true);
    expect(connectPlan(after([{ type: "handshake" }], state), 61_000).freshToken).toBe(false);
    // A drop after the handshake, or a close frame, is no refusal.
    expect(after([{ type: "socketClosed", code: 1006, handshakeComplete: true }, { type: "socketClosed", code: 1011, handshakeComplete: false }]).refused).toBe(false);
  });
});

describe("failures and attempts", () => {
  const scheduled: ConnectionEvent = { type: "reconnectScheduled" };

  test("from the sixth scheduled attempt the error asks for a manual reconnect, until the connection works again", () => {
    let state = after([{ type: "socketFailed", message: "Can't reach Velto." }]);
    const backoff: number[] = [];
    for (let attempt = 0; attempt < 5; attempt++) {
      backoff.push(backoffAttempt(state));
      state = after([scheduled], state);
      expect(state.error).toBe("Can't reach Velto.");
    }
    backoff.push(backoffAttempt(state));
    state = after([scheduled], state);
    expect(backoff).toEqual([0, 1, 2, 3, 4, 4]);
    expect(state.error).toBe("Can't reach Velto. Tap Reconnect to try again.");
    // The next failure keeps the hint; working again takes it away and starts counting anew.
    state = after([{ type: "socketFailed", message: "Dropped." }], state);
    expect(state.error).toBe("Dropped. Tap Reconnect to try again.");
    state = after([{ type: "statusReported", status: "connected" }, { type: "socketFailed", message: "Dropped." }], state);
    expect(state).toMatchObject({ attempts: 0, error: "Dropped." });
  });

  test("without any failure text the hint says the connection dropped", () => {
    const state = after(Array.from({ length: 6 }, () => scheduled));
    expect(state.error).toBe("The connection dropped. Tap Reconnect to try again.");
  });

  test("a connect starts with no error and no close code; a failed connect shows its text", () => {
    const failed = after([{ type: "socketFailed", message: "Dropped." }, { type: "socketClosed", code: 1013, handshakeComplete: true }]);
    expect(after([{ type: "connectStarted", freshToken: false, now: 0 }], failed)).toMatchObject({ error: null, lastError: null, lastCloseCode: null });
    expect(after([{ type: "connectFailed", message: "Session setup failed." }])).toMatchObject({
      status: "error",
      error: "Session setup failed.",
      lastError: "Session setup failed.",
    });
  });
});

describe("the thread", () => {
  test("a session start binds the thread and its incognito flag; one without an id keeps the thread known", () => {
    const bound = after([{ type: "sessionStarted", session: session("ch-1") }]);
    expect(bound).toMatchObject({ activeSessionId: "ch-1", incognito: false });
    expect(after([{ type: "sessionStarted", session: session("", true) }], bound)).toMatchObject({ activeSessionId: "ch-1", incognito: true });
  });

  test("a fresh start forgets the thread, its record and the error; a reset forgets everything shown", () => {
    const busy = after([
      { type: "sessionStarted", session: session("ch-1") },
      { type: "statusReported", status: "thinking" },
      { type: "errorShown", message: "Oops" },
    ]);
    expect(after([{ type: "freshStarted", incognito: true }], busy)).toMatchObject({ activeSessionId: null, current: null, error: null, incognito: true });
    expect(after([{ type: "reset" }], busy)).toEqual(INITIAL_CONNECTION_STATE);
  });
});
