// The folder entries of the open view, as tiles or as rows. The user's own folders carry an
// action menu (right-click on a tile, a button on a row); Recents, Everything else and the
// sharers have none.
import { Folder, FolderHeart, Clock, Inbox, MoreHorizontal } from "lucide-react";
import { useState, type MouseEvent } from "react";
import { cx, DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger, IconButton } from "../../ui";
import type { FolderRecord } from "../types";
import type { FolderLayout } from "./layoutPreference";
import type { FolderEntry } from "./screenView";

import type { EntryAction } from "./dialogState";

const ACTIONS: Array<[EntryAction, string]> = [
  ["info", "Get info"],
  ["rename", "Rename…"],
  ["share", "Share folder…"],
  ["move", "Move to folder…"],
  ["delete", "Delete folder…"],
];

export interface FolderEntriesProps {
  entries: FolderEntry[];
  layout: FolderLayout;
  /** Index of the keyboard-selected entry, when it is a folder entry. */
  selected: number | null;
  onOpen(entry: FolderEntry): void;
  onAction(action: EntryAction, folder: FolderRecord): void;
}

const countText = (n: number) => (n === 1 ? "1 item" : `${n} items`);

function EntryIcon({ entry }: { entry: FolderEntry }) {
  if (entry.key === "recents") return <Clock />;
  if (entry.key === "unsorted") return <Inbox />;
  if (entry.key.startsWith("shared:")) return <FolderHeart />;
  return <Folder />;
}

function ActionItems({ folder, onAction }: { folder: FolderRecord; onAction: FolderEntriesProps["onAction"] }) {
  return ACTIONS.map(([action, label]) => (
    <DropdownMenuItem key={action} destructive={action === "delete"} onSelect={() => onAction(action, folder)}>
      {label}
    </DropdownMenuItem>
  ));
}

export function FolderEntries({ entries, layout, selected, onOpen, onAction }: FolderEntriesProps) {
  // The right-click menu of a tile opens at the pointer.
  const [menu, setMenu] = useState<{ folder: FolderRecord; x: number; y: number } | null>(null);
  const openMenuAt = (event: MouseEvent, folder?: FolderRecord) => {
    if (!folder) return;
    event.preventDefault();
    setMenu({ folder, x: event.clientX, y: event.clientY });
  };

  if (layout === "table") {
    return (
      <ul aria-label="Folders" className="divide-y divide-border rounded-lg border border-border">
        {entries.map((entry, index) => (
          <li
            key={entry.key}
            data-entry-index={index}
            data-selected={selected === index || undefined}
            className={cx("flex items-center gap-3 px-3 py-2", selected === index && "bg-primary/10 ring-2 ring-primary ring-inset")}
          >
            <button type="button" onClick={() => onOpen(entry)} className="flex min-w-0 flex-1 items-center gap-3 text-left text-sm">
              <span aria-hidden="true" className="text-muted-foreground [&_svg]:size-4">
                <EntryIcon entry={entry} />
              </span>
              <span className="truncate font-medium">{entry.label}</span>
              <span className="ml-auto shrink-0 text-xs text-muted-foreground">{countText(entry.count)}</span>
            </button>
            {entry.folder && (
              <DropdownMenu>
                <DropdownMenuTrigger asChild>
                  <IconButton label={`Folder actions for ${entry.label}`} icon={<MoreHorizontal />} size="sm" tooltip={false} />
                </DropdownMenuTrigger>
                <DropdownMenuContent>
                  <ActionItems folder={entry.folder} onAction={onAction} />
                </DropdownMenuContent>
              </DropdownMenu>
            )}
          </li>
        ))}
      </ul>
    );
  }

  return (
    <>
      <ul aria-label="Folders" className="grid grid-cols-3 gap-3 sm:grid-cols-4 lg:grid-cols-6">
        {entries.map((entry, index) => (
          <li key={entry.key} data-entry-index={index} data-selected={selected === index || undefined}>
            <button
              type="button"
              onClick={() => onOpen(entry)}
              onContextMenu={(event) => openMenuAt(event, entry.folder)}
              className={cx(
                "flex w-full flex-col items-start gap-2 rounded-xl border border-border bg-card p-3 text-left transition-colors hover:bg-accent",
                selected === index && "border-primary bg-primary/10 ring-2 ring-primary",
              )}
            >
              <span aria-hidden="true" className="text-primary [&_svg]:size-6">
                <EntryIcon entry={entry} />
              </span>
              <span className="w-full truncate text-sm font-medium">{entry.label}</span>
              <span className="text-xs text-muted-foreground">{countText(entry.count)}</span>
            </button>
          </li>
        ))}
      </ul>
      {menu && (
        <DropdownMenu open onOpenChange={(open) => !open && setMenu(null)}>
          <DropdownMenuTrigger asChild>
            <span aria-hidden="true" className="fixed size-0" style={{ left: menu.x, top: menu.y }} />
          </DropdownMenuTrigger>
          <DropdownMenuContent align="start" sideOffset={0} aria-label={`Folder actions for ${menu.folder.name}`}>
            <ActionItems folder={menu.folder} onAction={onAction} />
          </DropdownMenuContent>
        </DropdownMenu>
      )}
    </>
  );
}
