// Sharing one item with a person (by e-mail address) or with another of the user's profiles.
import type { QueryClient } from "@tanstack/react-query";
import { resolveRecipient } from "./resolveRecipient";
import { createItemShare, revokeItemShare } from "./shareRequests";
import { invalidateVault } from "./vaultKeys";
import type { ItemShareRecord } from "./types";

export type ShareTarget =
  | { to: "user"; email: string }
  /** `userId` is the signed-in user: a profile share stays within the same account. */
  | { to: "profile"; userId: string; profileId: string };

export async function shareItem(client: QueryClient, activeProfileId: string, itemId: string, target: ShareTarget): Promise<ItemShareRecord> {
  const share =
    target.to === "user"
      ? await createItemShare(itemId, await resolveRecipient(target.email))
      : await createItemShare(itemId, target.userId, target.profileId);
  await invalidateVault(client, activeProfileId);
  return share;
}

export async function revokeShare(
  client: QueryClient,
  activeProfileId: string,
  itemId: string,
  share: Pick<ItemShareRecord, "id" | "recipient_profile_id">,
): Promise<void> {
  await revokeItemShare(itemId, share);
  await invalidateVault(client, activeProfileId);
}
