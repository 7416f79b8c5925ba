// Renders chat screens against a plain `AgentChatValue` instead of the live controller, so a
// test states exactly what the screen sees and records what it asks for.
import type { ReactNode } from "react";
import { vi } from "vitest";
import type { ChatController } from "../../../chatController";
import { AgentChatContext, type AgentChatValue } from "../../../agentChatContext";
import { connectionFlags } from "../../../chatStatus";
import type { ChatStatus } from "../../../types";

export interface ChatValueOverrides {
  status?: ChatStatus;
  session?: Partial<AgentChatValue["session"]>;
  connection?: Partial<AgentChatValue["connection"]>;
  composer?: Partial<AgentChatValue["composer"]>;
  actions?: Partial<AgentChatValue["actions"]>;
}

/** A value with every action a spy; `status` sets the connection flags consistently. */
export function testChatValue(overrides: ChatValueOverrides = {}): AgentChatValue {
  const status = overrides.status ?? "connected";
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
      sendMessage: vi.fn(() => null),
      unqueueMessage: vi.fn(),
      discardMessage: vi.fn(),
      ...overrides.composer,
    },
    actions: {
      reconnect: vi.fn(),
      stopStreaming: vi.fn(),
      setPlanMode: vi.fn(),
      answerApproval: vi.fn(),
      carryOn: vi.fn(),
      refreshSessions: vi.fn(async () => {}),
      loadMoreSessions: vi.fn(async () => {}),
      switchSession: vi.fn(async () => {}),
      prefetchSession: vi.fn(),
      openStandingThread: vi.fn(),
      newIncognitoSession: vi.fn(),
      dismissSwitchSessionError: vi.fn(),
      retrySwitchSession: vi.fn(),
      loadSessionHistory: vi.fn(async () => {}),
      truncateThread: vi.fn(async () => true),
      compactThread: vi.fn(async () => true),
      forkThread: vi.fn(async () => true),
      ...overrides.actions,
    },
    voiceAvailable: false,
  };
}

const quietController = { subscribe: () => () => {} } as unknown as ChatController;

export function ChatTestProvider({ value, children }: { value: AgentChatValue; children: ReactNode }) {
  return <AgentChatContext.Provider value={{ value, controller: quietController }}>{children}</AgentChatContext.Provider>;
}
