// The Vault's queries. The screen, the navigation prefetch and the profile switch share these
// options, so a prefetched list is the screen's first data.
import { queryOptions, type QueryClient } from "@tanstack/react-query";
import { loadAllItems } from "./loadAllItems";
import { searchMentionItems } from "./mentionSearch";
import { listAllFolders } from "./folderRequests";
import { readItem } from "./itemRequests";
import { readFilingPreference } from "./organizationRequests";
import { listPendingPropagation } from "./propagationRequests";
import { loadSharedWithMe } from "./sharedWithMe";
import { listItemShares } from "./shareRequests";
import { fetchVaultHealth } from "./vaultHealth";
import { vaultKeys } from "./vaultKeys";

/** While the service still indexes an item, the list is read again this often. */
export const INDEXING_REFRESH_MS = 5_000;

export const vaultHealthQuery = (profileId: string) =>
  queryOptions({
    queryKey: vaultKeys.health(profileId),
    queryFn: fetchVaultHealth,
    staleTime: 30_000,
    gcTime: Number.POSITIVE_INFINITY,
  });

export const vaultItemsQuery = (profileId: string) =>
  queryOptions({
    queryKey: vaultKeys.items(profileId),
    queryFn: loadAllItems,
    gcTime: Number.POSITIVE_INFINITY,
    meta: { toastOnError: true },
    refetchInterval: (query) =>
      query.state.status !== "error" && query.state.data?.hasActiveContextJobs ? INDEXING_REFRESH_MS : false,
  });

export const vaultSharedQuery = (profileId: string) =>
  queryOptions({ queryKey: vaultKeys.shared(profileId), queryFn: loadSharedWithMe });

export const vaultFoldersQuery = (profileId: string) =>
  queryOptions({ queryKey: vaultKeys.folders(profileId), queryFn: listAllFolders });

export const vaultFilingPreferenceQuery = (profileId: string) =>
  queryOptions({ queryKey: vaultKeys.filingPreference(profileId), queryFn: readFilingPreference });

export const vaultMentionItemsQuery = (profileId: string, query: string) =>
  queryOptions({
    queryKey: vaultKeys.mentionItems(profileId, query),
    queryFn: () => searchMentionItems(query),
    staleTime: 30_000,
  });

export const vaultItemSharesQuery = (profileId: string, itemId: string) =>
  queryOptions({ queryKey: vaultKeys.itemShares(profileId, itemId), queryFn: () => listItemShares(itemId) });

/** The user's own shares still on their way to recipients (the header badge counts them). */
export const vaultPendingSharesQuery = (profileId: string) =>
  queryOptions({ queryKey: vaultKeys.pendingShares(profileId), queryFn: listPendingPropagation });

export const vaultArtifactQuery = (itemId: string) =>
  queryOptions({ queryKey: vaultKeys.artifact(itemId), queryFn: () => readItem(itemId), staleTime: 5 * 60_000 });

/** The navigation entry's hover: the screen's first data. */
export function prefetchVaultScreen(client: QueryClient, profileId: string): Promise<void> {
  return Promise.all([
    client.prefetchQuery(vaultHealthQuery(profileId)),
    client.prefetchQuery(vaultItemsQuery(profileId)),
    client.prefetchQuery(vaultSharedQuery(profileId)),
    client.prefetchQuery(vaultPendingSharesQuery(profileId)),
  ]).then(() => undefined);
}

/** A profile switch: the new profile's limits and items, before its screen asks. */
export function prefetchVaultForProfile(client: QueryClient, profileId: string): Promise<void> {
  return Promise.all([
    client.prefetchQuery(vaultHealthQuery(profileId)),
    client.prefetchQuery(vaultItemsQuery(profileId)),
  ]).then(() => undefined);
}
