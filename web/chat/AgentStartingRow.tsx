// The progress row at the end of the transcript once the agent has been starting for a while.
import { Spinner } from "../ui";
import { useAgentChat } from "./agentChatContext";
import { useSustained } from "./useSustained";
import { WAITING_ROW, WAITING_ROW_DELAY_MS } from "./waitingTexts";

export function AgentStartingRow() {
  const { isWaiting } = useAgentChat().connection;
  const shown = useSustained(isWaiting, WAITING_ROW_DELAY_MS);
  if (!shown) return null;
  return (
    <div role="status" className="flex items-center gap-2 px-3 py-2 text-sm text-muted-foreground">
      <Spinner size="sm" />
      {WAITING_ROW}
    </div>
  );
}
