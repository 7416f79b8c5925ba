// What the conversation sessions add to the chat's state: the transcript of the active thread,
// the session list, and the marks of a switch or a compaction under way.
import type { ChatMessage, SessionListEntry } from "../types";

export interface SessionsState {
  /** The active thread's transcript (without the outbox merged in). */
  transcript: readonly ChatMessage[];
  compacting: boolean;
  list: readonly SessionListEntry[];
  sessionsError: string | null;
  sessionsLoading: boolean;
  total: number;
  switching: boolean;
  switchError: string | null;
  openCounter: number;
}

export const INITIAL_SESSIONS_STATE: SessionsState = {
  transcript: [],
  compacting: false,
  list: [],
  sessionsError: null,
  sessionsLoading: false,
  total: 0,
  switching: false,
  switchError: null,
  openCounter: 0,
};
