// How an item's existing shares are listed: to which profile or user, and with what rights.
import type { ItemShareRecord } from "../../types";

export function shareRowText(share: Pick<ItemShareRecord, "shared_with" | "recipient_profile_id" | "permissions">): string {
  const who = share.recipient_profile_id ? `Profile · ${share.recipient_profile_id.slice(0, 8)}` : share.shared_with.slice(0, 12);
  return `${who} · ${share.permissions}`;
}
