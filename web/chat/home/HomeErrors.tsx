// The home screen's error strips: the connection first, then a failed thread switch, and the
// conversation list's failure only when neither of the others is shown. Under the transcript
// the first two are the transcript's own notices, so only the list's failure is added here.
import type { ReactNode } from "react";
import { useOnlineStatus } from "../../ui/useOnlineStatus";
import { Button } from "../../ui";
import { useAgentChat } from "../agentChatContext";
import { ConnectionErrorStrip } from "../ConnectionErrorStrip";

function Strip({ message, children }: { message: string; children: ReactNode }) {
  return (
    <div role="alert" className="flex items-center gap-3 rounded-lg border border-border bg-muted px-3 py-2 text-sm">
      <p className="flex-1">{message}</p>
      {children}
    </div>
  );
}

export function HomeErrors({ underTranscript }: { underTranscript: boolean }) {
  const online = useOnlineStatus();
  const { session, connection, actions } = useAgentChat();
  const connectionShown = online && connection.error !== null;
  return (
    <div className="flex flex-col gap-2 empty:hidden">
      {underTranscript ? null : <ConnectionErrorStrip />}
      {session.switchError && !underTranscript ? (
        <Strip message={session.switchError}>
          <Button variant="secondary" size="sm" onClick={actions.retrySwitchSession}>
            Retry
          </Button>
          <Button variant="ghost" size="sm" onClick={actions.dismissSwitchSessionError}>
            Dismiss
          </Button>
        </Strip>
      ) : null}
      {session.sessionsError && !connectionShown && !session.switchError ? (
        <Strip message={session.sessionsError}>
          <Button variant="secondary" size="sm" onClick={() => void actions.refreshSessions()}>
            Retry
          </Button>
        </Strip>
      ) : null}
    </div>
  );
}
