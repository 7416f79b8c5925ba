// What AgentChatProvider offers the chat screens, in four groups (the session, the connection,
// the composer and the actions), read through useAgentChat.
import { createContext, useContext, useEffect, useRef } from "react";
import type { ChatController, SendOptions, SendResult } from "./chatController";
import type { ConnectionFlags } from "./chatStatus";
import type { ConnectionView } from "./connection/connectionManager";
import type { SessionsApi } from "./sessions/sessionsApi";
import type {
  ChatEventHandlers,
  ChatMessage,
  OutboxEntry,
  SessionListEntry,
  SessionStart,
  SteeringEntry,
  VaultReference,
} from "./types";

export interface AgentChatValue {
  session: {
    current: SessionStart | null;
    activeSessionId: string | null;
    incognito: boolean;
    /** Messages waiting for the service's acknowledgement, oldest first; shown as pending. */
    pending: readonly OutboxEntry[];
    /** The active transcript merged with the pending outbox messages of this thread. */
    messages: readonly ChatMessage[];
    compacting: boolean;
    list: readonly SessionListEntry[];
    sessionsError: string | null;
    sessionsLoading: boolean;
    total: number;
    hasMore: boolean;
    switching: boolean;
    switchError: string | null;
    /** Bumped whenever a thread is (re)opened; the composer reloads that thread's draft on it. */
    openCounter: number;
  };
  connection: ConnectionFlags &
    Pick<
      ConnectionView,
      "status" | "error" | "turnError" | "turnMeta" | "planMode" | "approvalRequests" | "working" | "followupSuggestions"
    > & {
      /** Reasoning of the running turn not yet placed on a message. */
      liveReasoning: string;
    };
  composer: {
    /** What the composer holds for the thread on screen (its draft, kept per thread). */
    input: string;
    /** Replaces the composer's text: the composer itself, a spoken message, a prompt another screen hands over. */
    setInput(text: string): void;
    /**
     * Sends the composer's text with what the caller adds to it and empties the composer once
     * the message is on its way. Null (and the text kept) when there was nothing to send.
     */
    handleSubmit(extras?: SubmitExtras): SendResult | null;
    queued: readonly SteeringEntry[];
    sendMessage(text: string, references?: VaultReference[], prefix?: string, files?: File[], options?: SendOptions): SendResult | null;
    unqueueMessage(id: string): void;
    /** Drops a message that is still waiting to be sent, from the outbox and the transcript. */
    discardMessage(id: string): void;
  };
  actions: {
    reconnect(): void;
    stopStreaming(): void;
    setPlanMode(plan: boolean): void;
    answerApproval(id: string, allow: boolean): void;
    carryOn(): void;
    refreshSessions(): Promise<void>;
    loadMoreSessions(): Promise<void>;
    switchSession(sessionId: string): Promise<void>;
    prefetchSession(sessionId: string): void;
    openStandingThread(): void;
    newIncognitoSession(): void;
    dismissSwitchSessionError(): void;
    retrySwitchSession(): void;
    loadSessionHistory(sessionId: string, showErrors: boolean): Promise<void>;
    /** `ordinal`: how many user messages come before the chosen one. */
    truncateThread(ordinal: number, messageId: string): Promise<boolean>;
    compactThread(): Promise<boolean>;
    forkThread(): Promise<boolean>;
  };
  voiceAvailable: boolean;
}

/** What goes with the composer's text when it is sent. */
export interface SubmitExtras {
  references?: VaultReference[];
  prefix?: string;
  files?: File[];
  options?: SendOptions;
}

export interface AgentChatContextValue {
  value: AgentChatValue;
  controller: ChatController;
}

export const AgentChatContext = createContext<AgentChatContextValue | null>(null);

export function useAgentChat(): AgentChatValue {
  const context = useContext(AgentChatContext);
  if (!context) throw new Error("useAgentChat must be used within AgentChatProvider");
  return context.value;
}

/** The sessions service calls (subagents, history of other threads); null outside the provider. */
export function useSessionsApi(): SessionsApi | null {
  return useContext(AgentChatContext)?.controller.sessionsApi ?? null;
}

/**
 * Calls `handlers` for every chat event while the component is mounted. The latest handlers
 * are always used, so callers need not memoise them.
 */
export function useChatEvents(handlers: Partial<ChatEventHandlers>): void {
  const context = useContext(AgentChatContext);
  if (!context) throw new Error("useAgentChat must be used within AgentChatProvider");
  const latest = useRef(handlers);
  latest.current = handlers;
  const { controller } = context;
  useEffect(() => {
    const forward = new Proxy({} as Partial<ChatEventHandlers>, {
      get: (_target, name) => (latest.current as Record<string | symbol, unknown>)[name],
    });
    return controller.subscribe(forward);
  }, [controller]);
}
