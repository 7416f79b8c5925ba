// What can happen to the chat connection and to the turn running over it, as plain data. The
// connection manager turns socket events, timers and calls into these; the connection reducer
// and the turn reducer each keep what concerns them.
import type { ApprovalRequest, Author, ChatStatus, SessionStart, TurnMeta, UsageLimit } from "../types";

export interface ConnectOptions {
  /** Reported while the socket opens; "waiting" when a live socket is replaced on a thread switch. */
  initialStatus?: ChatStatus;
}

export type ConnectionEvent =
  // Choosing and opening a socket.
  | { type: "resumeChosen"; sessionId: string | null }
  | { type: "nextConnectChosen"; options: ConnectOptions }
  | { type: "connectStarted"; freshToken: boolean; now: number }
  | { type: "connectFailed"; message: string }
  | { type: "reconnectScheduled" }
  | { type: "attemptsReset" }
  | { type: "reset" }
  // What a socket reports.
  | { type: "statusReported"; status: ChatStatus }
  | { type: "socketFailed"; message: string }
  | { type: "socketClosed"; code: number; handshakeComplete: boolean }
  | { type: "handshake" }
  | { type: "sessionStarted"; session: SessionStart }
  // The thread the chat shows.
  | { type: "switchBegun"; sessionId: string }
  | { type: "sessionAssumed"; session: SessionStart }
  | { type: "freshStarted"; incognito: boolean }
  | { type: "errorShown"; message: string }
  // The turn.
  | { type: "turnFailed"; message: string; limit: UsageLimit | null }
  | { type: "turnCompleted" }
  | { type: "turnMetaReceived"; meta: TurnMeta }
  | { type: "approvalRequested"; request: ApprovalRequest }
  | { type: "approvalAnswered"; id: string }
  | { type: "planModeSet"; plan: boolean }
  | { type: "followupsReceived"; suggestions: string[] }
  | { type: "workingChanged"; working: Author | null }
  | { type: "liveTurnCleared" };
