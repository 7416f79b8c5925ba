// Cache keys of the Vault. Everything of a profile sits under ["vault", profile], so a change
// that may touch anything (a share) invalidates that one prefix.
import type { QueryClient } from "@tanstack/react-query";

export const vaultKeys = {
  all: (profileId: string) => ["vault", profileId] as const,
  health: (profileId: string) => ["vault", profileId, "health"] as const,
  items: (profileId: string) => ["vault", profileId, "items"] as const,
  shared: (profileId: string) => ["vault", profileId, "shared"] as const,
  folders: (profileId: string) => ["vault", profileId, "folders"] as const,
  filingPreference: (profileId: string) => ["vault", profileId, "organization-preference-v2"] as const,
  mentionItems: (profileId: string, query: string) => ["vault", profileId, "mention-items", query] as const,
  itemShares: (profileId: string, itemId: string) => ["vault", profileId, "item-shares", itemId] as const,
  pendingShares: (profileId: string) => ["vault", profileId, "pending-shares"] as const,
  /** One item's read; items are global ids, so no profile is needed to keep them apart. */
  artifact: (itemId: string) => ["vault-artifact", itemId] as const,
};

/** After an upload, a rename, a removal or an indexing retry. */
export const invalidateItems = (client: QueryClient, profileId: string) =>
  client.invalidateQueries({ queryKey: vaultKeys.items(profileId) });

/** After creating or renaming a folder. */
export const invalidateFolders = (client: QueryClient, profileId: string) =>
  client.invalidateQueries({ queryKey: vaultKeys.folders(profileId) });

/** After moving or deleting a folder, placing an item or re-filing: both lists change. */
export const invalidateFoldersAndItems = (client: QueryClient, profileId: string) =>
  Promise.all([invalidateFolders(client, profileId), invalidateItems(client, profileId)]).then(() => undefined);

/** After sharing or revoking, or saving an agent deliverable: anything of the profile may change. */
export const invalidateVault = (client: QueryClient, profileId: string) =>
  client.invalidateQueries({ queryKey: vaultKeys.all(profileId) });
