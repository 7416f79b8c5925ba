// A plain `AgentChatValue` for drawing chat screens outside the app (tests, benchmarks): every
// field at its resting value unless given, every action made by `action` from a harmless default.
import type { AgentChatValue } from "../agentChatContext";
import { connectionFlags } from "../chatStatus";
import { INITIAL_CONNECTION_VIEW } from "../connection/connectionManager";
import type { ChatStatus } from "../types";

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

// The connection at rest, as the connection manager starts; the thread it names is `session`'s.
const { activeSessionId: _thread, current, incognito, ...restingConnection } = INITIAL_CONNECTION_VIEW;

/** `status` sets the connection flags consistently. */
export function chatValue(overrides: ChatValueOverrides = {}, action: ActionMaker = asIs): AgentChatValue {
  const status = overrides.status ?? "connected";
  const nothing = () => action(() => {});
  const nothingLater = () => action(async () => {});
  const done = () => action(async () => true);
  return {
    session: {
      current,
      activeSessionId: "s1",
      incognito,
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
      ...restingConnection,
      status,
      liveReasoning: "",
      ...overrides.connection,
    },
    composer: {
      // ChatTestProvider keeps the text as real state; a value drawn without it has none.
      input: "",
      setInput: nothing(),
      handleSubmit: action(() => null),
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
