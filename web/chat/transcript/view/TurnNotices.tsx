// The strip above the composer that says what went wrong, in this order: a failed thread
// switch, a failed turn (with "Try again"), a usage limit (and when it lifts), a turn that
// stopped early (with "Continue working"), and the connection's error (with "Reconnect").
import type { ReactNode } from "react";
import { Button } from "../../../ui";
import { useAgentChat } from "../../agentChatContext";
import { ConnectionErrorStrip } from "../../ConnectionErrorStrip";
import { lastUserMessageWithText, STOPPED_NOTICES, usageLimitText } from "./turnNotices";

function Notice({ text, children }: { text: string; children?: ReactNode }) {
  return (
    <div role="alert" className="flex items-center gap-3 rounded-lg border border-border bg-muted px-3 py-2 text-sm">
      <p className="flex-1">{text}</p>
      {children}
    </div>
  );
}

export function TurnNotices() {
  const { session, connection, actions, composer } = useAgentChat();
  const { turnError } = connection;
  const last = session.messages.at(-1);
  const stopped = !connection.isPendingTurn && last?.role === "assistant" ? last.stopped : undefined;

  const tryAgain = () => {
    const message = lastUserMessageWithText(session.messages);
    if (message) composer.sendMessage(message.content, message.attachments);
  };

  return (
    <div className="flex flex-col gap-2 empty:hidden">
      {session.switchError && (
        <Notice text={session.switchError}>
          <Button variant="secondary" size="sm" onClick={actions.retrySwitchSession}>
            Retry
          </Button>
          <Button variant="ghost" size="sm" onClick={actions.dismissSwitchSessionError}>
            Dismiss
          </Button>
        </Notice>
      )}
      {turnError && !turnError.limit && (
        <Notice text={turnError.message}>
          <Button variant="secondary" size="sm" onClick={tryAgain}>
            Try again
          </Button>
        </Notice>
      )}
      {turnError?.limit && <Notice text={usageLimitText(turnError, new Date())} />}
      {stopped && (
        <Notice text={STOPPED_NOTICES[stopped]}>
          <Button variant="secondary" size="sm" onClick={actions.carryOn}>
            Continue working
          </Button>
        </Notice>
      )}
      <ConnectionErrorStrip />
    </div>
  );
}
