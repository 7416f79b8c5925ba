// Which dialog of the screen is open, and for what.
import type { FolderRecord, VaultItemView } from "../types";

export type ContextDialog =
  | { kind: "new-folder" }
  | { kind: "rename-folder" | "move-folder" | "folder-info" | "delete-folder" | "share-folder"; folder: FolderRecord }
  | { kind: "rename-item" | "move-item" | "item-info" | "delete-item" | "share-item"; item: VaultItemView }
  | { kind: "bulk-delete" | "bulk-move" | "preferences" | "share-by-tag" }
  | { kind: "viewer"; index: number };

/** What can be done to one entry, from its menu or by a shortcut. */
export type EntryAction = "info" | "rename" | "share" | "move" | "delete";

export const FOLDER_DIALOGS = {
  info: "folder-info",
  rename: "rename-folder",
  share: "share-folder",
  move: "move-folder",
  delete: "delete-folder",
} as const satisfies Record<EntryAction, ContextDialog["kind"]>;

export const ITEM_DIALOGS = {
  info: "item-info",
  rename: "rename-item",
  share: "share-item",
  move: "move-item",
  delete: "delete-item",
} as const satisfies Record<EntryAction, ContextDialog["kind"]>;
