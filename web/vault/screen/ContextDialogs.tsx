// The open dialog of the screen and what its confirm does: each change goes through the
// Vault's data layer, which refreshes the lists it makes stale.
import { useQueryClient } from "@tanstack/react-query";
import { AlertDialog } from "../../ui";
import { track } from "../../telemetry/analytics";
import { addFolder, moveFolderUnder, removeFolder, renameFolderTo } from "../folderChanges";
import { subtreeIds } from "../folderTree";
import { moveItemToFolder } from "../itemChanges";
import { isViewableKind } from "../itemView";
import { VaultFileViewer } from "../viewers/VaultFileViewer";
import type { FolderNode, FolderRecord, VaultItemView } from "../types";
import type { ContextDialog } from "./dialogState";
import type { RowChange } from "./ItemList";
import { FolderChoiceDialog, folderChoices } from "./dialogs/FolderChoiceDialog";
import { FolderInfoDialog, ItemInfoDialog } from "./dialogs/InfoDialogs";
import { NameDialog } from "./dialogs/NameDialog";
import { FilingPreferenceDialog } from "./organizing/FilingPreferenceDialog";
import { ShareItemDialog } from "./sharing/ShareItemDialog";
import { ShareScopeDialog } from "./sharing/ShareScopeDialog";
import { deleteFolderConfirm, deleteFolderText } from "./folderDeletion";
import { customFolderId, type FolderKey } from "./folderKeys";
import { folderPath, findFolderNode } from "./screenView";

export interface ContextDialogsProps {
  dialog: ContextDialog | null;
  profileId: string;
  openKey: FolderKey | null;
  folders: readonly FolderRecord[];
  tree: readonly FolderNode[];
  items: readonly VaultItemView[];
  /** The items of the page on show: the viewer moves through them. */
  pageItems: readonly VaultItemView[];
  checkedIds: readonly string[];
  onClose(): void;
  onDialog(dialog: ContextDialog): void;
  onOpenFolder(key: FolderKey | null): void;
  onBulkRemove(): Promise<void>;
  onBulkMove(folderId: string | null): Promise<void>;
  onRenameItem(item: VaultItemView, name: string): RowChange;
  onDeleteItem(item: VaultItemView): RowChange;
}

const files = (n: number) => (n === 1 ? "1 file" : `${n} files`);

export function ContextDialogs(props: ContextDialogsProps) {
  const { dialog, profileId, folders, tree, items, onClose } = props;
  const client = useQueryClient();
  if (!dialog) return null;

  switch (dialog.kind) {
    case "new-folder": {
      const parentId = customFolderId(props.openKey);
      const parent = parentId ? folders.find((folder) => folder.id === parentId) : undefined;
      return (
        <NameDialog
          title={parent ? `New folder in ${parent.name}` : "New folder"}
          label="Folder name"
          placeholder="Folder name"
          submitLabel="Create folder"
          busyLabel="Creating…"
          failure="Could not create the folder."
          onClose={onClose}
          onSubmit={async (name) => {
            await addFolder(client, profileId, name, parent?.id ?? null);
            track("folder_changed", { action: "created" });
          }}
        />
      );
    }
    case "rename-folder":
      return (
        <NameDialog
          title="Rename folder"
          label="Folder name"
          initial={dialog.folder.name}
          submitLabel="Rename"
          busyLabel="Renaming…"
          failure="Could not rename the folder."
          onClose={onClose}
          onSubmit={async (name) => {
            await renameFolderTo(client, profileId, dialog.folder.id, name);
            track("folder_changed", { action: "renamed" });
          }}
        />
      );
    case "move-folder": {
      const choices = [{ id: null, label: "Top level", depth: 0 }, ...folderChoices(tree, dialog.folder.id)];
      return (
        <FolderChoiceDialog
          title={`Move "${dialog.folder.name}"`}
          choices={choices}
          current={dialog.folder.parent_id}
          submitLabel="Move here"
          busyLabel="Moving…"
          failure="Could not move the folder."
          onClose={onClose}
          onSubmit={async (parentId) => {
            await moveFolderUnder(client, profileId, dialog.folder.id, parentId);
            track("folder_changed", { action: "moved" });
          }}
        />
      );
    }
    case "folder-info": {
      const node = findFolderNode(tree, dialog.folder.id);
      if (!node) return null;
      return <FolderInfoDialog node={node} path={folderPath(folders, node.folder.id)} items={items} onClose={onClose} />;
    }
    case "delete-folder": {
      const node = findFolderNode(tree, dialog.folder.id);
      if (!node) return null;
      const inTree = new Set(subtreeIds(node));
      const fileCount = items.filter((item) => item.folderId !== null && inTree.has(item.folderId)).length;
      return (
        <AlertDialog
          open
          onOpenChange={(open) => !open && onClose()}
          title={`Delete "${dialog.folder.name}"?`}
          description={deleteFolderText(inTree.size - 1, fileCount)}
          confirmLabel={deleteFolderConfirm(fileCount)}
          busyLabel="Deleting…"
          destructive
          failureMessage="Could not delete the folder."
          onConfirm={async () => {
            // Leave the folder (or the one inside it) before it goes, so the screen never
            // shows a place that no longer exists.
            const open = customFolderId(props.openKey);
            if (open && inTree.has(open)) props.onOpenFolder(null);
            await removeFolder(client, profileId, dialog.folder.id);
            track("folder_changed", { action: "deleted" });
          }}
        />
      );
    }
    case "rename-item":
      return (
        <NameDialog
          title="Rename"
          label="Name"
          initial={dialog.item.title}
          submitLabel="Rename"
          busyLabel="Renaming…"
          failure="Could not rename."
          onClose={onClose}
          onSubmit={async (name) => {
            const failure = await props.onRenameItem(dialog.item, name);
            if (failure) throw new Error(failure);
          }}
        />
      );
    case "delete-item":
      return (
        <AlertDialog
          open
          onOpenChange={(open) => !open && onClose()}
          title={`Delete "${dialog.item.title}"?`}
          description="This permanently deletes the file."
          confirmLabel="Delete"
          busyLabel="Deleting…"
          destructive
          // A failure is toasted and shown under the row by the removal itself.
          onConfirm={async () => void (await props.onDeleteItem(dialog.item))}
        />
      );
    case "move-item":
      return (
        <FolderChoiceDialog
          title="Move to folder"
          choices={[{ id: null, label: "Automatic (by category)", depth: 0 }, ...folderChoices(tree)]}
          current={dialog.item.folderId}
          submitLabel="Move"
          busyLabel="Moving…"
          failure="Could not move the item."
          onClose={onClose}
          onSubmit={async (folderId) => {
            await moveItemToFolder(client, profileId, dialog.item.id, folderId);
            track("file_changed", { action: "moved" });
          }}
        />
      );
    case "item-info":
      return <ItemInfoDialog profileId={profileId} item={dialog.item} onClose={onClose} />;
    case "bulk-delete": {
      const n = props.checkedIds.length;
      return (
        <AlertDialog
          open
          onOpenChange={(open) => !open && onClose()}
          title={`Delete ${n === 1 ? "1 file" : `${n} files`}?`}
          description="This permanently deletes the selected files."
          confirmLabel="Delete"
          busyLabel="Deleting…"
          destructive
          onConfirm={props.onBulkRemove}
        />
      );
    }
    case "bulk-move":
      return (
        <FolderChoiceDialog
          title={`Move ${files(props.checkedIds.length)} to folder`}
          choices={[{ id: null, label: "Automatic (by category)", depth: 0 }, ...folderChoices(tree)]}
          submitLabel="Move"
          busyLabel="Moving…"
          failure="Could not move the items."
          onClose={onClose}
          onSubmit={props.onBulkMove}
        />
      );
    case "viewer": {
      const viewable = props.pageItems.filter((item) => isViewableKind(item.kind));
      if (viewable.length === 0) return null;
      return (
        <VaultFileViewer
          items={viewable}
          index={Math.min(dialog.index, viewable.length - 1)}
          onIndexChange={(index) => props.onDialog({ kind: "viewer", index })}
          onClose={onClose}
        />
      );
    }
    case "preferences":
      return <FilingPreferenceDialog profileId={profileId} onClose={onClose} />;
    case "share-item":
      return <ShareItemDialog profileId={profileId} item={dialog.item} onClose={onClose} />;
    case "share-folder":
      return <ShareScopeDialog profileId={profileId} folder={dialog.folder} items={items} onClose={onClose} />;
    case "share-by-tag":
      return <ShareScopeDialog profileId={profileId} items={items} onClose={onClose} />;
  }
}
