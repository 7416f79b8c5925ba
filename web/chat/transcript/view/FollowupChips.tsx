// Suggested next messages under the last reply; picking one sends it.
import { useAgentChat } from "../../agentChatContext";
import { followupChips } from "./followupChips";

export function FollowupChips() {
  const { session, connection, composer } = useAgentChat();
  const chips = followupChips(session.messages, connection.followupSuggestions, connection.isPendingTurn);
  if (chips.length === 0) return null;
  return (
    <ul aria-label="Suggestions" className="flex flex-wrap gap-2 px-1 py-2">
      {chips.map((text) => (
        <li key={text}>
          <button
            type="button"
            onClick={() => composer.sendMessage(text)}
            className="rounded-full border border-border bg-card px-3 py-1.5 text-left text-sm hover:bg-muted"
          >
            {text}
          </button>
        </li>
      ))}
    </ul>
  );
}
