// Messages the service writes that are drawn as something of their own: the line where a
// conversation was compacted, the summary that replaced it, and work the agent started itself.
import { ChevronRight } from "lucide-react";
import { useState } from "react";
import { cx } from "../../../ui";
import { AssistantMessageContent } from "../../rendering/AssistantMessageContent";
import { MarkdownText } from "../../rendering/MarkdownText";
import type { ChatMessage } from "../../types";
import { AuthorHeader } from "./AuthorHeader";
import { compactedSummaryBody, selfStartedParts } from "./markers";

export function CompactedSeparator() {
  return (
    <div role="separator" aria-label="Conversation compacted" className="my-4 flex items-center gap-3 text-xs text-muted-foreground">
      <span className="h-px flex-1 bg-border" />
      Conversation compacted
      <span className="h-px flex-1 bg-border" />
    </div>
  );
}

export function CompactedSummary({ message }: { message: ChatMessage }) {
  const [open, setOpen] = useState(false);
  return (
    <div className="my-2 rounded-lg border border-dashed border-border px-3 py-2 text-sm">
      <button type="button" aria-expanded={open} onClick={() => setOpen(!open)} className="inline-flex items-center gap-1 text-xs font-medium text-muted-foreground hover:text-foreground">
        <ChevronRight aria-hidden="true" className={cx("size-3.5 transition-transform", open && "rotate-90")} />
        {open ? "Hide the summary" : "View the summary"}
      </button>
      {open && (
        <div className="mt-2">
          <MarkdownText text={compactedSummaryBody(message.content)} muted />
        </div>
      )}
    </div>
  );
}

const AGENT = { id: "agent", name: "Velto", kind: "agent" } as const;

export function SelfStartedMessage({ message, streaming }: { message: ChatMessage; streaming: boolean }) {
  const { reason, body } = selfStartedParts(message.content);
  return (
    <div className="my-2 flex flex-col">
      <AuthorHeader author={AGENT} ownerName="" createdAt={message.createdAt} />
      {reason && <p className="text-xs text-muted-foreground italic">{reason}</p>}
      {body && <AssistantMessageContent content={body} streaming={streaming} isLast={streaming} />}
    </div>
  );
}
