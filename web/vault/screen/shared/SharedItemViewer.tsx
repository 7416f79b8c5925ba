// A shared item's text, one row of the table at a time. Each share is read once while the
// viewer stays open; "Try again" reads a failed one again.
import { ChevronLeft, ChevronRight } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { Button, Dialog, IconButton, Spinner } from "../../../ui";
import { readGrantedItem } from "../../grantRequests";
import { readSharedItem } from "../../shareRequests";
import { sharedItemText } from "../../sharedItemText";
import type { IncomingShareView } from "../../types";
import { sharerOfRow } from "./sharedSort";

type Read = { status: "loading" } | { status: "ready"; text: string } | { status: "error" };

const readRow = (row: IncomingShareView) => (row.source === "grant" ? readGrantedItem(row.shareId) : readSharedItem(row.shareId));

export interface SharedItemViewerProps {
  rows: readonly IncomingShareView[];
  index: number;
  onIndexChange(index: number): void;
  onClose(): void;
}

export function SharedItemViewer({ rows, index, onIndexChange, onClose }: SharedItemViewerProps) {
  const [reads, setReads] = useState<Record<string, Read>>({});
  const row = rows[index];

  const load = useCallback((target: IncomingShareView) => {
    setReads((current) => ({ ...current, [target.shareId]: { status: "loading" } }));
    readRow(target).then(
      (reply) => setReads((current) => ({ ...current, [target.shareId]: { status: "ready", text: sharedItemText(reply.item) } })),
      () => setReads((current) => ({ ...current, [target.shareId]: { status: "error" } })),
    );
  }, []);

  const read = row ? reads[row.shareId] : undefined;
  useEffect(() => {
    if (row && !read) load(row);
  }, [row, read, load]);

  if (!row) return null;
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      size="lg"
      title={row.title}
      description={
        <>
          Shared by {sharerOfRow(row)} · {index + 1} of {rows.length}
        </>
      }
      footer={
        <>
          <IconButton label="Previous" icon={<ChevronLeft />} disabled={index === 0} onClick={() => onIndexChange(index - 1)} />
          <IconButton label="Next" icon={<ChevronRight />} disabled={index >= rows.length - 1} onClick={() => onIndexChange(index + 1)} />
        </>
      }
    >
      {!read || read.status === "loading" ? (
        <Spinner />
      ) : read.status === "error" ? (
        <div role="alert" className="flex flex-col items-start gap-2 text-sm">
          <p>Could not open this shared item.</p>
          <Button variant="outline" size="sm" onClick={() => load(row)}>
            Try again
          </Button>
        </div>
      ) : (
        <pre className="max-h-[60vh] overflow-auto rounded-md bg-muted p-3 font-mono text-xs whitespace-pre-wrap">{read.text}</pre>
      )}
    </Dialog>
  );
}
