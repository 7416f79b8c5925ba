// What AgentChatProvider offers the chat screens, in four groups (the session, the connection,
// the composer and the actions), read through useAgentChat.
import { createContext, useContext, useEffect, useRef } from "react";
import type { ChatController, SendOptions, SendResult } from "./chatController";
import type { ConnectionFlags } from "./chatStatus";
import type { ConnectionState } from "./connectionManager";
import type { ChatEventHandlers, OutboxEntry, SessionStart, SteeringEntry, VaultReference } from "./types";

export interface AgentChatValue {
  session: {
    current: SessionStart | null;
    activeSessionId: string | null;
    incognito: boolean;
    /** Messages waiting for the service's acknowledgement, oldest first; shown as pending. */
    pending: readonly OutboxEntry[];
  };
  connection: ConnectionFlags &
    Pick<
      ConnectionState,
      "status" | "error" | "turnError" | "turnMeta" | "planMode" | "approvalRequests" | "working" | "followupSuggestions" | "liveReasoning"
    >;
  composer: {
    queued: readonly SteeringEntry[];
    sendMessage(text: string, references?: VaultReference[], prefix?: string, files?: File[], options?: SendOptions): SendResult | null;
    unqueueMessage(id: string): void;
  };
  actions: {
    reconnect(): void;
    stopStreaming(): void;
    setPlanMode(plan: boolean): void;
    answerApproval(id: string, allow: boolean): void;
    carryOn(): void;
  };
  voiceAvailable: boolean;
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
