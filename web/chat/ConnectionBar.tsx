// The live-connection banner at the top of the window: "No connection" as soon as the system
// is offline; "Connecting…" only when connecting (or failing) has lasted two seconds, so a quick
// reconnect never flashes it.
import { WifiOff } from "lucide-react";
import { useOnlineStatus } from "../ui/useOnlineStatus";
import { Spinner } from "../ui";
import { useAgentChat } from "./agentChatContext";
import { useSustained } from "./useSustained";

export const CONNECTING_BANNER_DELAY_MS = 2_000;

export function ConnectionBar() {
  const online = useOnlineStatus();
  const { status } = useAgentChat().connection;
  const stuck = useSustained(status === "connecting" || status === "error", CONNECTING_BANNER_DELAY_MS);

  if (!online) {
    return (
      <div role="status" className="flex items-center justify-center gap-2 bg-muted px-3 py-1.5 text-sm text-muted-foreground">
        <WifiOff aria-hidden="true" className="size-4" />
        No connection
      </div>
    );
  }
  if (!stuck) return null;
  return (
    <div role="status" className="flex items-center justify-center gap-2 bg-muted px-3 py-1.5 text-sm text-muted-foreground">
      <Spinner size="sm" />
      Connecting…
    </div>
  );
}
