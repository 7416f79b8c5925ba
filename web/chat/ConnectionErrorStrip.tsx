// The connection's error above the composer, with "Reconnect" to try at once instead of
// waiting for the back-off. Offline, the banner already says why, so the strip stays away.
import { Button } from "../ui";
import { useOnlineStatus } from "../ui/useOnlineStatus";
import { useAgentChat } from "./agentChatContext";

export function ConnectionErrorStrip() {
  const online = useOnlineStatus();
  const { connection, actions } = useAgentChat();
  if (!online || !connection.error) return null;
  return (
    <div role="alert" className="flex items-center gap-3 rounded-lg border border-border bg-muted px-3 py-2 text-sm">
      <p className="flex-1">{connection.error}</p>
      <Button variant="secondary" size="sm" onClick={actions.reconnect}>
        Reconnect
      </Button>
    </div>
  );
}
