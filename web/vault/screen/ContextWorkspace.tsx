// The Context screen once the Vault is reachable: header, search, where we are, the folders
// and items of the open place, the upload area, the selection bar and the dialogs. Everything
// shown is what the service holds; changes go through the data layer and the lists reload.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { FolderPlus, LayoutGrid, List } from "lucide-react";
import { useEffect, useMemo, useRef, useState, type DragEvent } from "react";
import { toast } from "sonner";
import { useProfiles } from "../../account/profiles/profileContext";
import { useAppStore } from "../../navigation/appStore";
import { friendlyAreaErrorMessage } from "../../platform/errors/friendlyError";
import { reportError } from "../../platform/errors/reportError";
import { track } from "../../telemetry/analytics";
import { Button, EmptyState, ErrorState, IconButton, ListSkeleton, TextField } from "../../ui";
import { useMediaQuery } from "../../ui/useMediaQuery";
import { buildFolderTree } from "../folderTree";
import { removeItem, renameItem } from "../itemChanges";
import { vaultFoldersQuery } from "../queries";
import type { UploadLimits, VaultItemView } from "../types";
import { usePendingShareWorker } from "../usePendingShareWorker";
import { useVaultCapture } from "../useVaultCapture";
import { useVaultItems } from "../useVaultItems";
import { useVaultShared } from "../useVaultShared";
import { Breadcrumb } from "./Breadcrumb";
import { ContextDialogs } from "./ContextDialogs";
import { ContextHeader } from "./ContextHeader";
import { FOLDER_DIALOGS, ITEM_DIALOGS, type ContextDialog, type EntryAction } from "./dialogState";
import { droppedFiles, FOLDER_DROPPED } from "./droppedFiles";
import { DropZone } from "./DropZone";
import { FolderEntries } from "./FolderEntries";
import { customFolderId, folderKeyLabel, groupSharers, type FolderKey } from "./folderKeys";
import type { RowChange } from "./ItemList";
import { ItemSection } from "./ItemSection";
import { gridColumns, nextSelection } from "./keyboardSelection";
import { readFolderLayout, writeFolderLayout, type FolderLayout } from "./layoutPreference";
import { moveMany, moveManySummary, removeMany, removeManyFailure } from "./manyItems";
import { OrganizeCard } from "./organizing/OrganizeCard";
import { currentPage, pageSlice, type PageChoice } from "./pager";
import { folderPath, screenView } from "./screenView";
import { SelectionBar } from "./SelectionBar";
import { SharedTable } from "./shared/SharedTable";
import { UploadList } from "./UploadList";
import { SHORTCUT_ACTIONS, useContextKeyboard, type ContextShortcut } from "./useContextKeyboard";
import { useVaultWorkspaceStore } from "./workspaceStore";

const EMPTY_FOLDERS: never[] = [];

export function ContextWorkspace({ limits }: { limits: UploadLimits }) {
  const client = useQueryClient();
  const { activeProfileId } = useProfiles();
  const profileId = activeProfileId ?? "";
  const openKey = useVaultWorkspaceStore((state) => state.folders[profileId] ?? null);
  const setFolder = useVaultWorkspaceStore((state) => state.setFolder);

  const itemsQuery = useVaultItems(true);
  const foldersQuery = useQuery({ ...vaultFoldersQuery(profileId), enabled: !!activeProfileId });
  const sharedQuery = useVaultShared(true);
  const capture = useVaultCapture(limits);
  const pendingShares = usePendingShareWorker(!!activeProfileId);

  const [search, setSearch] = useState("");
  const [pageChoice, setPageChoice] = useState<PageChoice>({ page: 1, scope: "" });
  const [selected, setSelected] = useState<number | null>(null);
  const [checked, setChecked] = useState<ReadonlySet<string>>(new Set());
  const [dialog, setDialog] = useState<ContextDialog | null>(null);
  const [rowErrors, setRowErrors] = useState<Record<string, string>>({});
  const [layout, setLayout] = useState<FolderLayout>(() => readFolderLayout(window.innerWidth));
  const [dropNotice, setDropNotice] = useState<string | null>(null);
  const wide = useMediaQuery("(min-width: 1024px)");
  const medium = useMediaQuery("(min-width: 640px)");
  const columns = gridColumns(layout, wide ? 1024 : medium ? 640 : 0);

  const folders = foldersQuery.data ?? EMPTY_FOLDERS;
  const tree = useMemo(() => buildFolderTree(folders), [folders]);
  const sharers = useMemo(() => groupSharers(sharedQuery.shares), [sharedQuery.shares]);
  const items = itemsQuery.items;
  const view = useMemo(() => screenView(openKey, { items, tree, sharers }, search), [openKey, items, tree, sharers, search]);

  const scope = `${openKey ?? ""}|${search.trim().toLocaleLowerCase()}`;
  const listed = view.items ?? [];
  const page = currentPage(pageChoice, scope, listed.length);
  const pageItems = useMemo(() => pageSlice(listed, page), [listed, page]);
  const entryCount = view.folders.length + (view.items ? pageItems.length : 0);

  const openFolderId = customFolderId(openKey);
  const openFolderGone = openFolderId !== null && foldersQuery.isSuccess && !folders.some((folder) => folder.id === openFolderId);
  const openFolder = (key: FolderKey | null) => {
    setFolder(profileId, key);
    setChecked(new Set());
    setSelected(null);
  };
  // A folder removed elsewhere (another device, a re-file) leaves nothing to show: back to the root.
  useEffect(() => {
    if (openFolderGone) openFolder(null);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [openFolderGone]);
  // On phones the top bar reads "Context", and its back action leaves the open folder.
  useEffect(() => {
    const { setMobileHeader } = useAppStore.getState();
    setMobileHeader("Context", openKey === null ? null : () => openFolder(null));
    return () => setMobileHeader(null, null);
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [openKey === null, profileId]);
  // The screen stays up across a profile switch; what was checked belonged to the other profile.
  useEffect(() => {
    setChecked(new Set());
    setDialog(null);
  }, [profileId]);
  // A new view starts without a keyboard selection.
  useEffect(() => setSelected(null), [scope, page]);

  // The selected entry stays in sight as the arrows move it.
  const content = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (selected === null) return;
    const target =
      selected < view.folders.length
        ? content.current?.querySelector(`[data-entry-index="${selected}"]`)
        : content.current?.querySelector(`[data-item-index="${selected - view.folders.length}"]`);
    target?.scrollIntoView?.({ block: "nearest" });
  }, [selected, view.folders.length]);

  const selectedFolder = selected !== null && selected < view.folders.length ? view.folders[selected] : null;
  const selectedItem = selected !== null && selected >= view.folders.length ? pageItems[selected - view.folders.length] ?? null : null;

  const openItem = (item: VaultItemView) => {
    const index = pageItems.filter((candidate) => candidate.kind !== "credential" && candidate.kind !== "secret").findIndex((candidate) => candidate.id === item.id);
    if (index >= 0) setDialog({ kind: "viewer", index });
  };
  const onFolderAction = (action: EntryAction, folder: (typeof folders)[number]) => setDialog({ kind: FOLDER_DIALOGS[action], folder });
  const onItemAction = (action: EntryAction, item: VaultItemView) => setDialog({ kind: ITEM_DIALOGS[action], item });
  const setRowError = (itemId: string, message: string | null) =>
    setRowErrors((current) => {
      const next = { ...current };
      if (message) next[itemId] = message;
      else delete next[itemId];
      return next;
    });

  // Renaming and removing one item, from its row or from a dialog: the list changes at once
  // and is put back if the service refuses; the failure is toasted and handed back.
  const renameRow = async (item: VaultItemView, name: string): RowChange => {
    setRowError(item.id, null);
    try {
      await renameItem(client, profileId, item.id, name);
      track("file_changed", { action: "renamed" });
      return undefined;
    } catch (error) {
      return reportError(error, { fallback: "Could not rename item." });
    }
  };
  const deleteRow = async (item: VaultItemView): RowChange => {
    setRowError(item.id, null);
    try {
      await removeItem(client, profileId, item.id);
      track("file_changed", { action: "deleted" });
      return undefined;
    } catch (error) {
      const message = reportError(error, { fallback: "Could not remove item." });
      setRowError(item.id, message);
      return message;
    }
  };

  const onShortcut = (id: ContextShortcut): boolean => {
    if (id === "context-new-folder") {
      setDialog({ kind: "new-folder" });
      return true;
    }
    if (id === "context-up") {
      if (openKey === null) return false;
      const parent = openFolderId ? folders.find((folder) => folder.id === openFolderId)?.parent_id : null;
      openFolder(parent ? `custom:${parent}` : null);
      return true;
    }
    if (selectedFolder) {
      if (id === "context-open") {
        openFolder(selectedFolder.key);
        return true;
      }
      const folder = selectedFolder.folder;
      const action = SHORTCUT_ACTIONS[id];
      // Recents, Everything else and the sharers have no actions.
      if (!folder || !action) return false;
      onFolderAction(action, folder);
      return true;
    }
    if (selectedItem) {
      if (id === "context-open") {
        openItem(selectedItem);
        return true;
      }
      const action = SHORTCUT_ACTIONS[id];
      // With no folder to move to, there is nothing to choose.
      if (!action || (action === "move" && folders.length === 0)) return false;
      onItemAction(action, selectedItem);
      return true;
    }
    return false;
  };

  useContextKeyboard({
    onArrow: (arrow) =>
      setSelected((current) => nextSelection(current, arrow, { folderCount: view.folders.length, itemCount: entryCount - view.folders.length, columns })),
    onShortcut,
  });

  const checkedOnPage = pageItems.filter((item) => checked.has(item.id)).map((item) => item.id);
  const bulkRemove = async () => {
    const ids = checkedOnPage;
    const result = await removeMany(client, profileId, ids);
    if (result.failed.length > 0) {
      reportError(result.error, { fallback: "Could not remove items.", title: removeManyFailure(result, ids.length) });
      setChecked(new Set(result.failed));
    } else setChecked(new Set());
  };
  const bulkMove = async (folderId: string | null) => {
    const ids = checkedOnPage;
    const result = await moveMany(client, profileId, ids, folderId);
    const reason = result.failed.length > 0 ? friendlyAreaErrorMessage("savedItems", result.error, "Try again.") : "";
    const summary = moveManySummary(result, reason);
    if (result.failed.length > 0) {
      toast.error(summary, { duration: 10_000 });
      setChecked(new Set(result.failed));
    } else {
      toast.success(summary);
      setChecked(new Set());
    }
  };

  const ready = !!activeProfileId;
  const addDropped = (transfer: DataTransfer) => {
    const dropped = droppedFiles(transfer);
    setDropNotice(dropped.folders > 0 ? FOLDER_DROPPED : null);
    if (dropped.files.length > 0) capture.addFiles(dropped.files);
  };
  const onScreenDrop = (event: DragEvent) => {
    if (!event.dataTransfer.types.includes("Files")) return;
    event.preventDefault();
    if (!ready || capture.uploading) return;
    addDropped(event.dataTransfer);
  };

  const reloading = itemsQuery.isFetching || foldersQuery.isFetching || sharedQuery.isFetching;
  const reload = () => {
    void itemsQuery.refetch();
    void foldersQuery.refetch();
    void sharedQuery.refetch();
  };

  const atRoot = openKey === null;
  const anything = items.length > 0 || folders.length > 0 || sharers.length > 0;
  const path = openFolderId ? folderPath(folders, openFolderId) : [];
  const openLabel = openKey ? folderKeyLabel(openKey, folders, sharers) : null;
  const notice = dropNotice ?? capture.notice;
  const sendable = capture.entries.some((entry) => entry.phase === "queued" || entry.phase === "error");

  return (
    <div
      className="mx-auto flex w-full max-w-6xl flex-col gap-4 p-4 pb-24 sm:p-6"
      onDragOver={(event) => {
        if (event.dataTransfer.types.includes("Files")) event.preventDefault();
      }}
      onDrop={onScreenDrop}
    >
      <ContextHeader
        profileId={profileId}
        reloading={reloading}
        firstLoad={itemsQuery.isLoading}
        canChangeMany={ready && !capture.uploading}
        pendingShares={pendingShares.remaining}
        onReload={reload}
        onShareByTag={() => setDialog({ kind: "share-by-tag" })}
        onPreferences={() => setDialog({ kind: "preferences" })}
      />
      {itemsQuery.isFetching && !itemsQuery.isLoading && <div aria-hidden="true" className="-mt-3 h-0.5 animate-pulse bg-primary/60" />}

      <section aria-label="Save files" className="flex flex-col gap-2">
        {notice && (
          <p role="status" className="text-sm text-muted-foreground">
            {notice}
          </p>
        )}
        <DropZone
          disabled={!ready}
          busy={capture.uploading}
          maxFileBytes={limits.max_file_bytes}
          onFiles={(files) => {
            setDropNotice(null);
            capture.addFiles(files);
          }}
          onFolders={() => setDropNotice(FOLDER_DROPPED)}
        />
        <UploadList
          entries={capture.entries}
          busy={capture.uploading}
          progress={capture.progress}
          onRemove={capture.remove}
          onRetry={capture.retry}
          onCancel={capture.cancel}
        />
        {capture.entries.length > 0 && (
          <Button className="self-start" disabled={!ready || !sendable || capture.uploading} onClick={capture.start}>
            {capture.uploading ? `Saving… ${capture.progress}%` : "Save files"}
          </Button>
        )}
      </section>

      {itemsQuery.isLoading ? (
        <ListSkeleton label="Loading your files" />
      ) : itemsQuery.isError && !itemsQuery.data ? (
        <ErrorState
          title={friendlyAreaErrorMessage("savedItems", itemsQuery.error, "Couldn't load this section.")}
          action={{ label: "Try again", onClick: () => void itemsQuery.refetch() }}
        />
      ) : (
        <div ref={content} className="flex flex-col gap-4">
          <div className="flex flex-wrap items-center gap-2">
            <TextField
              label={atRoot ? "Search files and folders" : "Search this folder"}
              hideLabel
              type="search"
              placeholder="Search"
              value={search}
              onChange={(event) => setSearch(event.target.value)}
              className="min-w-48 flex-1"
            />
            {((atRoot && anything) || openFolderId) && (
              <>
                <Button variant="outline" icon={<FolderPlus />} onClick={() => setDialog({ kind: "new-folder" })}>
                  {openFolderId ? "New subfolder" : "New folder"}
                </Button>
                <div role="group" aria-label="Layout" className="flex">
                  {(
                    [
                      ["grid", "Grid layout", <LayoutGrid key="grid" />],
                      ["table", "List layout", <List key="table" />],
                    ] as const
                  ).map(([value, label, icon]) => (
                    <IconButton
                      key={value}
                      label={label}
                      icon={icon}
                      aria-pressed={layout === value}
                      variant={layout === value ? "secondary" : "ghost"}
                      onClick={() => {
                        setLayout(value);
                        writeFolderLayout(value);
                      }}
                    />
                  ))}
                </div>
              </>
            )}
          </div>

          {!atRoot && <Breadcrumb path={path} label={openLabel} onOpen={openFolder} />}

          {atRoot && !anything ? (
            <EmptyState title="Nothing saved yet." />
          ) : (
            <>
              {atRoot && search.trim() === "" && items.length > 0 && folders.length === 0 && (
                <OrganizeCard onSetUp={() => setDialog({ kind: "preferences" })} />
              )}
              {view.folders.length > 0 && (
                <FolderEntries
                  entries={view.folders}
                  layout={layout}
                  selected={selectedFolder ? selected : null}
                  onOpen={(entry) => openFolder(entry.key)}
                  onAction={onFolderAction}
                />
              )}
              {view.items && (
                <ItemSection
                  all={listed}
                  pageItems={pageItems}
                  page={page}
                  search={search}
                  openKey={openKey}
                  selected={selectedItem ? selected! - view.folders.length : null}
                  checked={checked}
                  canMove={folders.length > 0}
                  errors={rowErrors}
                  onPage={(next) => setPageChoice({ page: next, scope })}
                  onOpen={openItem}
                  onToggle={(item) =>
                    setChecked((current) => {
                      const next = new Set(current);
                      if (!next.delete(item.id)) next.add(item.id);
                      return next;
                    })
                  }
                  onAction={onItemAction}
                  onRename={renameRow}
                  onDelete={deleteRow}
                  onError={(item, message) => setRowError(item.id, message)}
                  onBackToRoot={() => openFolder(null)}
                />
              )}
              {view.shared && <SharedTable rows={view.shared} />}
            </>
          )}
        </div>
      )}

      {checked.size > 0 && (
        <SelectionBar
          count={checked.size}
          allChecked={pageItems.length > 0 && pageItems.every((item) => checked.has(item.id))}
          canMove={folders.length > 0}
          onCheckAll={(all) => setChecked(all ? new Set(pageItems.map((item) => item.id)) : new Set())}
          onRemove={() => setDialog({ kind: "bulk-delete" })}
          onMove={() => setDialog({ kind: "bulk-move" })}
          onClear={() => setChecked(new Set())}
        />
      )}

      <ContextDialogs
        dialog={dialog}
        profileId={profileId}
        openKey={openKey}
        folders={folders}
        tree={tree}
        items={items}
        pageItems={pageItems}
        checkedIds={checkedOnPage}
        onClose={() => setDialog(null)}
        onDialog={setDialog}
        onOpenFolder={openFolder}
        onBulkRemove={bulkRemove}
        onBulkMove={bulkMove}
        onRenameItem={renameRow}
        onDeleteItem={deleteRow}
      />
    </div>
  );
}
