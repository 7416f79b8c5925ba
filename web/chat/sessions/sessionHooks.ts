// Small hooks for screens outside the chat that open a conversation: they work wherever the
// provider is mounted and give null (or do nothing) where it is not, so a screen can offer a
// "chat about this" link without caring whether the chat is up.
import { useCallback, useContext, useSyncExternalStore } from "react";
import { useAppStore } from "../../navigation/appStore";
import { seedThreadDraft } from "../composer/drafts";
import { AgentChatContext, type AgentChatValue } from "../agentChatContext";
import type { EarlierConversationsState } from "./earlierConversations";
import { workflowThreadId } from "./threadIds";

export function useSwitchSession(): AgentChatValue["actions"]["switchSession"] | null {
  return useContext(AgentChatContext)?.value.actions.switchSession ?? null;
}

export function useOpenStandingThread(): AgentChatValue["actions"]["openStandingThread"] | null {
  return useContext(AgentChatContext)?.value.actions.openStandingThread ?? null;
}

/**
 * What the home screen opens: the thread another screen asked for (a notification tap, a
 * workflow's conversation), once, or else the standing conversation.
 */
export function openHomeConversation(
  requested: string | null,
  actions: Pick<AgentChatValue["actions"], "switchSession" | "openStandingThread">,
): void {
  if (requested !== null) void actions.switchSession(requested);
  else actions.openStandingThread();
}

/**
 * Opens a workflow's conversation, with `draft` added to that thread's draft first. On the home
 * screen the chat switches at once; elsewhere the home screen is asked to open the thread.
 */
export function useAskWorkflowThread(): (workflowId: string, draft?: string) => void {
  const switchSession = useSwitchSession();
  const onHome = useAppStore((state) => state.appView === "home");
  const openHomeThread = useAppStore((state) => state.openHomeThread);
  return useCallback(
    (workflowId, draft) => {
      const threadId = workflowThreadId(workflowId);
      if (draft !== undefined && draft.trim() !== "") seedThreadDraft(threadId, draft);
      if (onHome && switchSession) void switchSession(threadId);
      else openHomeThread(threadId);
    },
    [switchSession, onHome, openHomeThread],
  );
}

const NO_EARLIER: EarlierConversationsState = { messages: [], hasOlder: false, loading: false };
const noSubscription = () => () => undefined;

/** The earlier conversations shown above the home thread, and the call that reads one more. */
export function useEarlierConversations(): EarlierConversationsState & { loadOlder(): Promise<void> } {
  const earlier = useContext(AgentChatContext)?.controller.earlier ?? null;
  const state = useSyncExternalStore(earlier?.subscribe ?? noSubscription, earlier?.getState ?? (() => NO_EARLIER));
  const loadOlder = useCallback(() => earlier?.loadOlder() ?? Promise.resolve(), [earlier]);
  return { ...state, loadOlder };
}
