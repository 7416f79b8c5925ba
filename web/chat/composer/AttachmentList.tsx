// The files and saved items going with the next message, one row each.
import { AlertCircle, FileText, X } from "lucide-react";
import { Button, IconButton, Spinner } from "../../ui";
import { sizeText } from "../../vault";
import { attachmentStatusText, type Attachment } from "./attachments";
import { itemKindName } from "./mentionTrigger";

export interface AttachmentListProps {
  rows: readonly Attachment[];
  disabled: boolean;
  onRemove(localId: string): void;
  onRetry(localId: string): void;
}

export function AttachmentList({ rows, disabled, onRemove, onRetry }: AttachmentListProps) {
  if (rows.length === 0) return null;
  return (
    <ul aria-label="Attachments" className="flex flex-wrap gap-2 px-3 pb-2">
      {rows.map((row) => {
        const busy = row.phase === "queued" || row.phase === "uploading";
        const failed = row.phase === "error";
        return (
          <li
            key={row.localId}
            data-phase={row.phase}
            className="flex max-w-64 items-center gap-2 rounded-lg border border-border bg-muted/50 py-1 pr-1 pl-2 text-sm"
          >
            <span aria-hidden="true" className={failed ? "text-destructive" : "text-muted-foreground"}>
              {busy ? <Spinner size="sm" /> : failed ? <AlertCircle className="size-4" /> : <FileText className="size-4" />}
            </span>
            <span className="min-w-0 flex-1">
              <span className="block truncate font-medium">{row.fileName}</span>
              <span className={failed ? "block truncate text-xs text-destructive" : "block truncate text-xs text-muted-foreground"}>
                {attachmentStatusText(row, itemKindName, sizeText)}
              </span>
            </span>
            {failed && row.source === "upload" ? (
              <Button size="sm" variant="ghost" disabled={disabled} onClick={() => onRetry(row.localId)}>
                Retry
              </Button>
            ) : null}
            <IconButton size="sm" label={`Remove ${row.fileName}`} icon={<X />} disabled={disabled} onClick={() => onRemove(row.localId)} />
          </li>
        );
      })}
    </ul>
  );
}
