// Changes to items as the lists see them. Renames and removals show at once in the cached
// list and are undone there when the service refuses them.
import type { QueryClient } from "@tanstack/react-query";
import { retryIndexing } from "./contextJobRequests";
import { placeItem } from "./folderRequests";
import { deleteItem, updateItem } from "./itemRequests";
import { invalidateFoldersAndItems, invalidateItems, vaultKeys } from "./vaultKeys";
import type { VaultItemsResult, VaultItemView } from "./types";

async function optimistically(
  client: QueryClient,
  profileId: string,
  change: (items: VaultItemView[]) => VaultItemView[],
  call: () => Promise<void>,
): Promise<void> {
  const key = vaultKeys.items(profileId);
  await client.cancelQueries({ queryKey: key });
  const before = client.getQueryData<VaultItemsResult>(key);
  if (before) client.setQueryData<VaultItemsResult>(key, { ...before, items: change(before.items) });
  try {
    await call();
  } catch (error) {
    if (before) client.setQueryData<VaultItemsResult>(key, before);
    throw error;
  } finally {
    void invalidateItems(client, profileId);
  }
}

export function renameItem(client: QueryClient, profileId: string, itemId: string, name: string): Promise<void> {
  return optimistically(
    client,
    profileId,
    (items) => items.map((item) => (item.id === itemId ? { ...item, title: name } : item)),
    () => updateItem(itemId, { name }),
  );
}

export function removeItem(client: QueryClient, profileId: string, itemId: string): Promise<void> {
  return optimistically(
    client,
    profileId,
    (items) => items.filter((item) => item.id !== itemId),
    () => deleteItem(itemId),
  );
}

export async function retryItemIndexing(client: QueryClient, profileId: string, itemId: string): Promise<void> {
  await retryIndexing(itemId);
  await invalidateItems(client, profileId);
}

/** null hands the item back to filing by category. */
export async function moveItemToFolder(client: QueryClient, profileId: string, itemId: string, folderId: string | null): Promise<void> {
  await placeItem(itemId, folderId);
  await invalidateFoldersAndItems(client, profileId);
}
