// The earlier conversations shown above the home thread, as the chat controller reads them.
import { useContext, useSyncExternalStore } from "react";
import { AgentChatContext } from "../../agentChatContext";
import type { EarlierConversationsState } from "../../sessions/earlierConversations";

const NONE: EarlierConversationsState = { messages: [], hasOlder: false, loading: false };
const noSubscription = () => () => {};

export function useEarlierConversations(): EarlierConversationsState & { loadOlder(): void } {
  const earlier = useContext(AgentChatContext)?.controller.earlier;
  const state = useSyncExternalStore(earlier?.subscribe ?? noSubscription, earlier?.getState ?? (() => NONE));
  return { ...state, loadOlder: () => void earlier?.loadOlder() };
}
