// Where the screen is: the root, a built-in list ("Recents", "Everything else"), one of the
// user's folders, or everything one contact shared. The key is a plain string so the open
// folder can be remembered per profile and compared cheaply.
import type { FolderRecord, IncomingShareView } from "../types";

export type FolderKey = "recents" | "unsorted" | `custom:${string}` | `shared:${string}`;

export const RECENTS_LABEL = "Recents";
export const UNSORTED_LABEL = "Everything else";

export const customKey = (folderId: string): FolderKey => `custom:${folderId}`;
export const sharedKey = (sharer: string): FolderKey => `shared:${sharer}`;

/** The user folder a key names, or null for any other key. */
export function customFolderId(key: FolderKey | null): string | null {
  return key?.startsWith("custom:") ? key.slice("custom:".length) : null;
}

export function sharerOfKey(key: FolderKey | null): string | null {
  return key?.startsWith("shared:") ? key.slice("shared:".length) : null;
}

type ShareIdentity = Pick<IncomingShareView, "shareId" | "sharedBy" | "sharedByEmail" | "sharedByName">;

/** Who shared a row: their user id, else their e-mail, else the share itself. */
export function sharerKeyOf(share: ShareIdentity): string {
  return share.sharedBy || share.sharedByEmail || share.shareId;
}

export function sharerLabelOf(share: ShareIdentity): string {
  return share.sharedByName || share.sharedByEmail || sharerKeyOf(share).slice(0, 12);
}

export interface Sharer {
  key: string;
  label: string;
  rows: IncomingShareView[];
}

/** One entry per contact who shared something, ordered by label regardless of case. */
export function groupSharers(shares: readonly IncomingShareView[]): Sharer[] {
  const byKey = new Map<string, Sharer>();
  for (const share of shares) {
    const key = sharerKeyOf(share);
    const sharer = byKey.get(key);
    if (sharer) sharer.rows.push(share);
    else byKey.set(key, { key, label: sharerLabelOf(share), rows: [share] });
  }
  return [...byKey.values()].sort((a, b) => a.label.localeCompare(b.label, undefined, { sensitivity: "base" }));
}

/** The title of an open folder; null when it no longer exists (deleted elsewhere, or the contact stopped sharing). */
export function folderKeyLabel(key: FolderKey, folders: readonly FolderRecord[], sharers: readonly Sharer[]): string | null {
  if (key === "recents") return RECENTS_LABEL;
  if (key === "unsorted") return UNSORTED_LABEL;
  const folderId = customFolderId(key);
  if (folderId !== null) return folders.find((folder) => folder.id === folderId)?.name ?? null;
  const sharer = sharerOfKey(key);
  return sharers.find((candidate) => candidate.key === sharer)?.label ?? null;
}
