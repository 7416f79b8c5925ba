// "Get info" for a folder and for an item.
import { useQueryClient } from "@tanstack/react-query";
import { useState, type ReactNode } from "react";
import { Button, Dialog, DialogClose, Tooltip } from "../../../ui";
import { retryItemIndexing } from "../../itemChanges";
import { kindLabel } from "../../itemView";
import type { FolderNode, FolderRecord, VaultItemView } from "../../types";
import { subtreeIds } from "../../folderTree";

function Facts({ rows }: { rows: Array<[string, ReactNode]> }) {
  return (
    <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-2 text-sm">
      {rows.map(([term, value]) => (
        <div key={term} className="contents">
          <dt className="text-muted-foreground">{term}</dt>
          <dd className="min-w-0 break-words">{value}</dd>
        </div>
      ))}
    </dl>
  );
}

const closeFooter = (
  <DialogClose asChild>
    <Button variant="outline">Close</Button>
  </DialogClose>
);

export interface FolderInfoProps {
  node: FolderNode;
  path: FolderRecord[];
  items: readonly VaultItemView[];
  onClose(): void;
}

export function FolderInfoDialog({ node, path, items, onClose }: FolderInfoProps) {
  const inTree = new Set(subtreeIds(node));
  const created = new Date(node.folder.created_at);
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()} title={node.folder.name} size="sm" footer={closeFooter}>
      <Facts
        rows={[
          ["Location", path.map((folder) => folder.name).join(" / ")],
          ["Items here", String(items.filter((item) => item.folderId === node.folder.id).length)],
          ["Items in total", String(items.filter((item) => item.folderId !== null && inTree.has(item.folderId)).length)],
          ["Subfolders", String(node.children.length)],
          ["Created", Number.isNaN(created.getTime()) ? "—" : created.toLocaleString()],
        ]}
      />
    </Dialog>
  );
}

const BADGES = { processing: "Processing", indexed: "Indexed", failed: "Failed", skipped: "Indexing off" } as const;

const SKIPPED_NOTE =
  "Indexing is off for this profile, so this file was not read into your searchable context. Turn on “Index new content” in " +
  "Settings → Advanced → Agent → Background activity, then retry — recently skipped items can still be re-indexed.";
const RETRY_FAILED = "Could not retry indexing.";

/** The indexing state; while it is not done, a button that asks the service to index the item again. */
function IndexingBadge({ profileId, item }: { profileId: string; item: VaultItemView }) {
  const client = useQueryClient();
  const [busy, setBusy] = useState(false);
  const [failed, setFailed] = useState(false);
  const status = item.contextStatus;
  if (!status) return <>Not indexed</>;
  if (status === "indexed") return <>{BADGES.indexed}</>;
  const retry = async () => {
    setBusy(true);
    setFailed(false);
    try {
      await retryItemIndexing(client, profileId, item.id);
    } catch {
      setFailed(true);
    } finally {
      setBusy(false);
    }
  };
  const why = status === "skipped" ? SKIPPED_NOTE : item.contextError;
  const tip = [why, "Click to retry indexing", failed ? RETRY_FAILED : null].filter(Boolean).join(" · ");
  return (
    <span className="flex flex-col items-start gap-1">
      <Tooltip content={tip}>
        <Button variant="outline" size="sm" aria-label={`Retry indexing for ${item.title}`} busy={busy} busyLabel="Retrying…" onClick={retry}>
          {BADGES[status]}
        </Button>
      </Tooltip>
      {failed && <span className="text-xs text-destructive">{RETRY_FAILED}</span>}
    </span>
  );
}

export function ItemInfoDialog({ profileId, item, onClose }: { profileId: string; item: VaultItemView; onClose(): void }) {
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()} title={item.title} size="sm" footer={closeFooter}>
      <Facts
        rows={[
          ["Kind", kindLabel(item.kind)],
          ["Indexing", <IndexingBadge key="indexing" profileId={profileId} item={item} />],
          ["Labels", item.tags.length > 0 ? item.tags.join(", ") : "No labels yet"],
        ]}
      />
      {item.contextStatus === "skipped" && <p className="text-sm text-muted-foreground">{SKIPPED_NOTE}</p>}
    </Dialog>
  );
}
