// What the open place shows: folder entries first (tiles or rows), then items, or the
// "Shared with me" rows of one contact. The search text narrows each part the same way
// everywhere: folders by name, items by title or any tag, shared rows by title.
import { subtreeIds } from "../folderTree";
import type { FolderNode, FolderRecord, IncomingShareView, VaultItemView } from "../types";
import {
  customFolderId,
  customKey,
  RECENTS_LABEL,
  sharedKey,
  sharerOfKey,
  UNSORTED_LABEL,
  type FolderKey,
  type Sharer,
} from "./folderKeys";

export const RECENTS_COUNT = 12;

export interface FolderEntry {
  key: FolderKey;
  label: string;
  count: number;
  /** Set for the user's own folders: only they have actions. */
  folder?: FolderRecord;
}

export interface ScreenView {
  folders: FolderEntry[];
  /** null where the place lists no items (the root without a search, a sharer). */
  items: VaultItemView[] | null;
  /** The rows of a sharer's table. */
  shared: IncomingShareView[] | null;
}

export interface ScreenData {
  items: readonly VaultItemView[];
  tree: readonly FolderNode[];
  sharers: readonly Sharer[];
}

const contains = (text: string, needle: string) => text.toLocaleLowerCase().includes(needle);

export function itemMatches(item: VaultItemView, search: string): boolean {
  const needle = search.trim().toLocaleLowerCase();
  return needle === "" || contains(item.title, needle) || item.tags.some((tag) => contains(tag, needle));
}

/** Items per folder id, and a folder's count over its whole sub-tree. */
function subtreeCounter(items: readonly VaultItemView[]) {
  const direct = new Map<string, number>();
  for (const item of items) if (item.folderId) direct.set(item.folderId, (direct.get(item.folderId) ?? 0) + 1);
  return (node: FolderNode) => subtreeIds(node).reduce((sum, id) => sum + (direct.get(id) ?? 0), 0);
}

export function findFolderNode(tree: readonly FolderNode[], folderId: string): FolderNode | null {
  for (const node of tree) {
    if (node.folder.id === folderId) return node;
    const found = findFolderNode(node.children, folderId);
    if (found) return found;
  }
  return null;
}

function folderEntries(nodes: readonly FolderNode[], items: readonly VaultItemView[]): FolderEntry[] {
  const count = subtreeCounter(items);
  return nodes.map((node) => ({ key: customKey(node.folder.id), label: node.folder.name, count: count(node), folder: node.folder }));
}

export function screenView(key: FolderKey | null, data: ScreenData, search: string): ScreenView {
  const needle = search.trim().toLocaleLowerCase();
  const matching = needle === "" ? [...data.items] : data.items.filter((item) => itemMatches(item, needle));
  const byName = (entry: FolderEntry) => needle === "" || contains(entry.label, needle);

  if (key === null) {
    const users = folderEntries(data.tree, data.items);
    const sharers = data.sharers.map((sharer) => ({ key: sharedKey(sharer.key), label: sharer.label, count: sharer.rows.length }));
    if (needle !== "") return { folders: [...users, ...sharers].filter(byName), items: matching, shared: null };
    const unsorted = data.items.filter((item) => !item.folderId).length;
    const folders: FolderEntry[] = [
      ...(data.items.length > 0 ? [{ key: "recents" as const, label: RECENTS_LABEL, count: Math.min(RECENTS_COUNT, data.items.length) }] : []),
      ...users,
      ...sharers,
      ...(unsorted > 0 ? [{ key: "unsorted" as const, label: UNSORTED_LABEL, count: unsorted }] : []),
    ];
    return { folders, items: null, shared: null };
  }
  if (key === "recents") return { folders: [], items: matching.slice(0, RECENTS_COUNT), shared: null };
  if (key === "unsorted") return { folders: [], items: matching.filter((item) => !item.folderId), shared: null };

  const sharer = sharerOfKey(key);
  if (sharer !== null) {
    const rows = data.sharers.find((candidate) => candidate.key === sharer)?.rows ?? [];
    return { folders: [], items: null, shared: rows.filter((row) => needle === "" || contains(row.title, needle)) };
  }

  const folderId = customFolderId(key);
  const node = folderId === null ? null : findFolderNode(data.tree, folderId);
  const subfolders = node ? folderEntries(node.children, data.items).filter(byName) : [];
  const direct = matching.filter((item) => item.folderId === folderId);
  // A folder with sub-folders and nothing of its own shows only the tiles; an empty leaf
  // still shows its (empty) list, which says so.
  const showItems = direct.length > 0 || !node || node.children.length === 0;
  return { folders: subfolders, items: showItems ? direct : null, shared: null };
}

/** The path from the top down to a folder: the breadcrumb and "Location". */
export function folderPath(folders: readonly FolderRecord[], folderId: string): FolderRecord[] {
  const byId = new Map(folders.map((folder) => [folder.id, folder]));
  const path: FolderRecord[] = [];
  const seen = new Set<string>();
  for (let current = byId.get(folderId); current && !seen.has(current.id); current = current.parent_id ? byId.get(current.parent_id) : undefined) {
    seen.add(current.id);
    path.unshift(current);
  }
  return path;
}
