// "Shared with me": single items others shared, and items that reached the user through a
// grant, in one list, newest first.
import { listReceivedGrants } from "./grantRequests";
import { relativeTimeText } from "./relativeTime";
import { listSharedWithMe, readSharedItem } from "./shareRequests";
import type { IncomingShareView, ReceivedGrantRecord, ReceivedItemShareRecord, SharedItemReply } from "./types";

const FALLBACK_TITLE_CHARS = 12;

const orNull = (value: string | null | undefined) => (value ? value : null);

export function itemShareRow(share: ReceivedItemShareRecord, read: SharedItemReply | undefined, now: number): IncomingShareView {
  return {
    shareId: share.id,
    itemId: share.item_id,
    // Without the item's name the id's start still tells two rows apart.
    title: read?.item.name ?? share.item_id.slice(0, FALLBACK_TITLE_CHARS),
    meta: relativeTimeText(share.created_at, now),
    createdAt: share.created_at,
    sharedBy: share.shared_by,
    sharedByEmail: orNull(read?.share?.shared_by_email) ?? orNull(share.shared_by_email),
    sharedByName: orNull(read?.share?.shared_by_name) ?? orNull(share.shared_by_name),
    permissions: share.permissions,
    source: "item",
    category: "",
  };
}

export function grantRow(grant: ReceivedGrantRecord, now: number): IncomingShareView {
  const share = grant.share;
  return {
    shareId: share.id,
    itemId: share.resource_id,
    title: grant.item_name,
    meta: relativeTimeText(share.created_at, now),
    createdAt: share.created_at,
    sharedBy: share.shared_by,
    sharedByEmail: orNull(share.shared_by_email),
    sharedByName: orNull(share.shared_by_name),
    permissions: share.permissions,
    source: "grant",
    category: grant.category ?? "",
  };
}

/** One row per share id (the first wins), newest first. */
export function mergeIncomingShares(rows: IncomingShareView[]): IncomingShareView[] {
  const seen = new Set<string>();
  const unique = rows.filter((row) => {
    if (seen.has(row.shareId)) return false;
    seen.add(row.shareId);
    return true;
  });
  const time = (row: IncomingShareView) => {
    const at = new Date(row.createdAt).getTime();
    return Number.isNaN(at) ? 0 : at;
  };
  return unique.sort((a, b) => time(b) - time(a));
}

export async function loadSharedWithMe(): Promise<IncomingShareView[]> {
  const [itemShares, grants] = await Promise.all([listSharedWithMe(), listReceivedGrants()]);
  const reads = await Promise.all(itemShares.map((share) => readSharedItem(share.id).catch(() => undefined)));
  const now = Date.now();
  return mergeIncomingShares([
    ...itemShares.map((share, index) => itemShareRow(share, reads[index], now)),
    ...grants.map((grant) => grantRow(grant, now)),
  ]);
}
