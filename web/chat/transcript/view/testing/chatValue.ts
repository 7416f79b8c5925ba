// A plain `AgentChatValue` for drawing chat screens outside the app (tests, benchmarks): every
// field at its resting value unless given, every action made by `action` from a harmless default.
import type { AgentChatValue } from "../../../agentChatContext";
import { connectionFlags } from "../../../chatStatus";
import type { ChatStatus } from "../../../types";

export interface ChatValueOverrides {
  status?: ChatStatus;
  session?: Partial<AgentChatValue["session"]>;
  connection?: Partial<AgentChatValue["connection"]>;
  composer?: Partial<AgentChatValue["composer"]>;
  actions?: Partial<AgentChatValue["actions"]>;
}

/** Wraps a default action (a test turns it into a spy); by default the action itself. */
export type ActionMaker = <A extends unknown[], R>(action: (...args: A) => R) => (...args: A) => R;

const asIs: ActionMaker = (action) => action;

/** `status` sets the connection flags consistently. */
export function chatValue(overrides: ChatValueOverrides = {}, action: ActionMaker = asIs): AgentChatValue {
  const status = overrides.status ?? "connected";
  const nothing = () => action(() => {});
  const nothingLater = () => action(async () => {});
  const done = () => action(async () => true);
  return {
    session: {
      current: null,
      activeSessionId: "s1",
      incognito: false,
      pending: [],
      messages: [],
      compacting: false,
      list: [],
      sessionsError: null,
      sessionsLoading: false,
      total: 0,
      hasMore: false,
      switching: false,
      switchError: null,
      openCounter: 0,
      ...overrides.session,
    },
    connection: {
      ...connectionFlags(status),
      status,
      error: null,
      turnError: null,
      turnMeta: null,
      planMode: false,
      approvalRequests: [],
      working: null,
      followupSuggestions: [],
      liveReasoning: "",
      ...overrides.connection,
    },
    composer: {
      queued: [],
      sendMessage: action(() => null),
      unqueueMessage: nothing(),
      discardMessage: nothing(),
      ...overrides.composer,
    },
    actions: {
      reconnect: nothing(),
      stopStreaming: nothing(),
      setPlanMode: nothing(),
      answerApproval: nothing(),
      carryOn: nothing(),
      refreshSessions: nothingLater(),
      loadMoreSessions: nothingLater(),
      switchSession: nothingLater(),
      prefetchSession: nothing(),
      openStandingThread: nothing(),
      newIncognitoSession: nothing(),
      dismissSwitchSessionError: nothing(),
      retrySwitchSession: nothing(),
      loadSessionHistory: nothingLater(),
      truncateThread: done(),
      compactThread: done(),
      forkThread: done(),
      ...overrides.actions,
    },
    voiceAvailable: false,
  };
}
