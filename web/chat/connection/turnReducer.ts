// The turn running over the connection as a pure reducer: its failure and figures, the approvals
// it waits for, plan mode, who else works in the thread, and the follow-ups it suggested. The
// transcript keeps what the turn wrote; this is what the screens around it show.
import type { ApprovalRequest, Author, TurnError, TurnMeta } from "../types";
import type { ConnectionEvent } from "./connectionEvents";

export interface TurnState {
  turnError: TurnError | null;
  turnMeta: TurnMeta | null;
  planMode: boolean;
  approvalRequests: ApprovalRequest[];
  working: Author | null;
  followupSuggestions: string[];
}

export const INITIAL_TURN_STATE: TurnState = {
  turnError: null,
  turnMeta: null,
  planMode: false,
  approvalRequests: [],
  working: null,
  followupSuggestions: [],
};

export function turnReducer(state: TurnState, event: ConnectionEvent): TurnState {
  switch (event.type) {
    case "connectStarted":
      return { ...state, turnError: null, followupSuggestions: [] };
    case "statusReported":
      // A turn running again means the last failure is over.
      if (event.status === "thinking" || event.status === "streaming") return { ...state, turnError: null };
      return state;
    case "sessionStarted":
      return { ...state, planMode: false };
    case "turnFailed":
      return { ...state, turnError: { message: event.message, limit: event.limit } };
    case "turnCompleted":
      return { ...state, approvalRequests: [] };
    case "turnMetaReceived":
      return { ...state, turnMeta: event.meta };
    case "approvalRequested":
      return { ...state, approvalRequests: [...state.approvalRequests, event.request] };
    case "approvalAnswered":
      return { ...state, approvalRequests: state.approvalRequests.filter((request) => request.id !== event.id) };
    case "planModeSet":
      return { ...state, planMode: event.plan };
    case "followupsReceived":
      return { ...state, followupSuggestions: event.suggestions };
    case "workingChanged":
      return { ...state, working: event.working };
    case "liveTurnCleared":
      return { ...state, followupSuggestions: [], turnMeta: null };
    case "switchBegun":
    case "freshStarted":
      return { ...state, turnMeta: null };
    case "reset":
      return INITIAL_TURN_STATE;
    default:
      return state;
  }
}
