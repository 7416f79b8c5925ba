// "Get info" for a folder and for an item.
import { Button, Dialog, DialogClose } from "../../../ui";
import { kindLabel } from "../../itemView";
import type { FolderNode, FolderRecord, VaultItemView } from "../../types";
import { subtreeIds } from "../../folderTree";

function Facts({ rows }: { rows: Array<[string, string]> }) {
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

export function ItemInfoDialog({ item, onClose }: { item: VaultItemView; onClose(): void }) {
  return (
    <Dialog open onOpenChange={(open) => !open && onClose()} title={item.title} size="sm" footer={closeFooter}>
      <Facts
        rows={[
          ["Kind", kindLabel(item.kind)],
          ["Indexing", item.contextStatus ? BADGES[item.contextStatus] : "Not indexed"],
          ["Labels", item.tags.length > 0 ? item.tags.join(", ") : "No labels yet"],
        ]}
      />
      {item.contextStatus === "skipped" && (
        <p className="text-sm text-muted-foreground">
          Indexing is off for this profile, so this file was not read into your searchable context. Turn on “Index new content” in
          Settings → Advanced → Agent → Background activity, then retry — recently skipped items can still be re-indexed.
        </p>
      )}
    </Dialog>
  );
}
