// The user's own message (or another person's, in a shared thread): attachments, the text as
// written, and the actions under it. Editing replaces the bubble with a text box; sending the
// edit cuts the thread at this message and sends the new text in its place.
import { Check, Clock, Copy, Pencil, Trash2, X } from "lucide-react";
import { memo, useState } from "react";
import { AlertDialog, Button, cx, Textarea } from "../../../ui";
import { useAgentChat } from "../../agentChatContext";
import { MarkdownText } from "../../rendering/MarkdownText";
import type { ChatMessage } from "../../types";
import { AuthorHeader } from "./AuthorHeader";
import { AttachmentChips } from "./ItemChips";
import type { Side } from "./messageLayout";
import { ToolContext } from "../../tools/ToolContext";
import { useCopied } from "./useCopied";

export interface UserMessageProps {
  message: ChatMessage;
  side: Side;
  header: boolean;
  /** How many user messages come before this one: where the thread is cut. */
  ordinal: number;
  readOnly: boolean;
  editAllowed: boolean;
  ownerName: string;
}

function EditBox({ message, ordinal, onDone }: { message: ChatMessage; ordinal: number; onDone(): void }) {
  const { actions, composer } = useAgentChat();
  const [text, setText] = useState(message.content);
  const [busy, setBusy] = useState(false);
  const send = async () => {
    setBusy(true);
    const truncated = await actions.truncateThread(ordinal, message.id).catch(() => false);
    setBusy(false);
    // Refused: the box stays open with what was typed; the thread says why in a toast.
    if (!truncated) return;
    composer.sendMessage(text, message.attachments);
    onDone();
  };
  return (
    <div className="flex w-full max-w-xl flex-col gap-2 self-end">
      <Textarea label="Edit your message" rows={3} value={text} autoFocus onChange={(event) => setText(event.target.value)} />
      <div className="flex justify-end gap-2">
        <Button variant="outline" size="sm" onClick={onDone} disabled={busy}>
          Cancel
        </Button>
        <Button size="sm" onClick={send} disabled={text.trim() === ""} busy={busy}>
          Send
        </Button>
      </div>
    </div>
  );
}

function ActionButton({ label, icon, onClick }: { label: string; icon: React.ReactNode; onClick(): void }) {
  return (
    <button type="button" onClick={onClick} className="inline-flex items-center gap-1 rounded px-1.5 py-0.5 hover:bg-muted hover:text-foreground">
      <span aria-hidden="true" className="contents [&_svg]:size-3.5">
        {icon}
      </span>
      {label}
    </button>
  );
}

export const UserMessage = memo(function UserMessage({ message, side, header, ordinal, readOnly, editAllowed, ownerName }: UserMessageProps) {
  const { actions, composer } = useAgentChat();
  const [editing, setEditing] = useState(false);
  const [confirmDelete, setConfirmDelete] = useState(false);
  const [copied, copy] = useCopied();
  // Only the user's own messages can be taken back; a contact's message in a shared thread cannot.
  const own = !message.author || message.author.kind === "owner";
  const canEdit = !readOnly && editAllowed && own && !message.pending;
  const right = side === "right";

  if (editing && canEdit) return <EditBox message={message} ordinal={ordinal} onDone={() => setEditing(false)} />;

  return (
    <div className={cx("group flex flex-col", right ? "items-end" : "items-start")} data-message-role="user">
      {header && message.author && <AuthorHeader author={message.author} ownerName={ownerName} createdAt={message.createdAt} />}
      <div
        onDoubleClick={canEdit ? () => setEditing(true) : undefined}
        className={cx("flex max-w-[85%] flex-col gap-2 rounded-2xl px-4 py-2.5 text-sm", right ? "bg-secondary text-secondary-foreground" : "bg-card")}
      >
        {(message.attachments?.length ?? 0) > 0 && <AttachmentChips attachments={message.attachments!} />}
        {message.content !== "" &&
          (message.markdown ? <MarkdownText text={message.content} /> : <p className="break-words whitespace-pre-wrap">{message.content}</p>)}
        {(message.tools?.length ?? 0) > 0 && <ToolContext tools={message.tools!} live={false} verbose={false} />}
      </div>
      {!readOnly && (
        <div className="mt-1 flex items-center gap-1 text-xs text-muted-foreground">
          {message.pending && (
            <span role="img" aria-label="Not sent yet" title="Not sent yet" className="px-1">
              <Clock aria-hidden="true" className="size-3.5" />
            </span>
          )}
          {message.content !== "" && (
            <ActionButton label={copied ? "Copied" : "Copy"} icon={copied ? <Check /> : <Copy />} onClick={() => void copy(message.content)} />
          )}
          {canEdit && (
            <>
              <ActionButton label="Edit and resend" icon={<Pencil />} onClick={() => setEditing(true)} />
              <ActionButton label="Delete from here" icon={<Trash2 />} onClick={() => setConfirmDelete(true)} />
            </>
          )}
          {message.pending && <ActionButton label="Don't send" icon={<X />} onClick={() => composer.discardMessage(message.id)} />}
        </div>
      )}
      {confirmDelete && (
        <AlertDialog
          open
          onOpenChange={setConfirmDelete}
          title="Delete from here?"
          description="This message and everything after it will be removed from the conversation."
          confirmLabel="Delete"
          destructive
          onConfirm={async () => {
            await actions.truncateThread(ordinal, message.id);
          }}
        />
      )}
    </div>
  );
});
