// The connection's own state as a pure reducer: the status and the error shown, the thread the
// socket is bound to, and the bookkeeping that shapes the next connect (which thread, whether the
// token must be fresh, how long to wait before trying again). Sockets and timers are the
// connection manager's; it feeds in what happened and asks what to do next.
import type { ChatStatus, SessionStart } from "../types";
import type { ConnectOptions, ConnectionEvent } from "./connectionEvents";

export const FRESH_TOKEN_INTERVAL_MS = 60_000;
const ATTEMPTS_BEFORE_HINT = 5;
const MAX_BACKOFF_ATTEMPT = 4;
const HOME_THREAD = "home";

export interface ConnectionState {
  status: ChatStatus;
  /** The error shown to the user (the strip above the composer), or null. */
  error: string | null;
  activeSessionId: string | null;
  current: SessionStart | null;
  incognito: boolean;
  /** The last failure's text; the hint to reconnect by hand is built on it. */
  lastError: string | null;
  /** Cleared at every connect; a 1013 close asks for the slow back-off. */
  lastCloseCode: number | null;
  /** Reconnects scheduled since the connection last worked. */
  attempts: number;
  /** Five attempts in a row failed: every error shown from now on asks for a manual reconnect. */
  reconnectHint: boolean;
  /** Refused before its handshake: the token may be the reason, so the next connect may ask for a fresh one. */
  refused: boolean;
  forcedAt: number | null;
  /** The thread the next socket binds to (a switch sets it; it is used once). */
  resumeSessionId: string | null;
  /** Options for the next connect only. */
  nextConnect: ConnectOptions;
}

export const INITIAL_CONNECTION_STATE: ConnectionState = {
  status: "idle",
  error: null,
  activeSessionId: null,
  current: null,
  incognito: false,
  lastError: null,
  lastCloseCode: null,
  attempts: 0,
  reconnectHint: false,
  refused: false,
  forcedAt: null,
  resumeSessionId: null,
  nextConnect: {},
};

export interface ConnectPlan {
  /** The thread to bind; none in incognito. */
  thread: string | null;
  initialStatus: ChatStatus;
  freshToken: boolean;
}

/** What the next connect opens, and whether a refusal calls for a fresh token (at most once a minute). */
export function connectPlan(state: ConnectionState, now: number): ConnectPlan {
  return {
    thread: state.incognito ? null : (state.resumeSessionId ?? state.activeSessionId ?? HOME_THREAD),
    initialStatus: state.nextConnect.initialStatus ?? "connecting",
    freshToken: state.refused && (state.forcedAt === null || now - state.forcedAt >= FRESH_TOKEN_INTERVAL_MS),
  };
}

/** The attempt the next reconnect's back-off is computed for; past the fifth the ceiling stays. */
export function backoffAttempt(state: ConnectionState): number {
  return Math.min(state.attempts, MAX_BACKOFF_ATTEMPT);
}

export function withReconnectHint(message: string | null): string {
  return message ? `${message} Tap Reconnect to try again.` : "The connection dropped. Tap Reconnect to try again.";
}

export function connectionReducer(state: ConnectionState, event: ConnectionEvent): ConnectionState {
  switch (event.type) {
    case "resumeChosen":
      return { ...state, resumeSessionId: event.sessionId };
    case "nextConnectChosen":
      return { ...state, nextConnect: event.options };
    case "connectStarted":
      return {
        ...state,
        error: null,
        lastError: null,
        lastCloseCode: null,
        resumeSessionId: null,
        nextConnect: {},
        ...(event.freshToken ? { refused: false, forcedAt: event.now } : {}),
      };
    case "connectFailed":
      return { ...state, status: "error", error: event.message, lastError: event.message };
    case "reconnectScheduled":
      if (state.attempts < ATTEMPTS_BEFORE_HINT) return { ...state, attempts: state.attempts + 1 };
      return { ...state, attempts: state.attempts + 1, reconnectHint: true, error: withReconnectHint(state.lastError) };
    case "attemptsReset":
      return { ...state, attempts: 0, reconnectHint: false };
    case "reset": {
      // What a refused socket taught, the last close code and the next connect's options outlive a reset.
      const { refused, forcedAt, lastCloseCode, nextConnect } = state;
      return { ...INITIAL_CONNECTION_STATE, refused, forcedAt, lastCloseCode, nextConnect };
    }
    case "statusReported":
      if (event.status === "connected" || event.status === "streaming") return { ...state, status: event.status, attempts: 0, reconnectHint: false };
      return { ...state, status: event.status };
    case "socketFailed":
      // The close that follows an error event must not take the hint away again.
      return { ...state, lastError: event.message, error: state.reconnectHint ? withReconnectHint(event.message) : event.message };
    case "socketClosed":
      return { ...state, lastCloseCode: event.code, refused: state.refused || (!event.handshakeComplete && event.code === 1006) };
    case "handshake":
      return { ...state, refused: false, forcedAt: null };
    case "sessionStarted":
      return {
        ...state,
        activeSessionId: event.session.sessionId || state.activeSessionId,
        current: event.session,
        incognito: event.session.incognito,
      };
    case "switchBegun":
      return { ...state, activeSessionId: event.sessionId, incognito: false };
    case "sessionAssumed":
      return { ...state, current: event.session, activeSessionId: event.session.sessionId };
    case "freshStarted":
      return { ...state, incognito: event.incognito, activeSessionId: null, current: null, error: null, resumeSessionId: null };
    case "errorShown":
      return { ...state, error: event.message };
    case "turnFailed":
      return { ...state, lastError: event.message };
    default:
      return state;
  }
}
