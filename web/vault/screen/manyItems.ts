// One call per checked item, all at once, and an account of which went through. Each call
// changes one item whole on the service, so a connection lost half-way leaves some items
// done and the rest untouched, never one half-changed; the caller says which is which.
import type { QueryClient } from "@tanstack/react-query";
import { deleteItem } from "../itemRequests";
import { placeItem } from "../folderRequests";
import { invalidateFoldersAndItems, invalidateItems, vaultKeys } from "../vaultKeys";
import type { VaultItemsResult } from "../types";

export interface ManyResult {
  done: string[];
  failed: string[];
  /** The first failure, for the sentence shown. */
  error: unknown;
}

async function eachItem(ids: readonly string[], call: (id: string) => Promise<unknown>): Promise<ManyResult> {
  const outcomes = await Promise.allSettled(ids.map((id) => call(id)));
  const result: ManyResult = { done: [], failed: [], error: null };
  outcomes.forEach((outcome, index) => {
    if (outcome.status === "fulfilled") result.done.push(ids[index]);
    else {
      result.failed.push(ids[index]);
      result.error ??= outcome.reason;
    }
  });
  return result;
}

/** Removes the items from the list at once and deletes them; the list is put back when any fails. */
export async function removeMany(client: QueryClient, profileId: string, ids: readonly string[]): Promise<ManyResult> {
  const key = vaultKeys.items(profileId);
  await client.cancelQueries({ queryKey: key });
  const before = client.getQueryData<VaultItemsResult>(key);
  const gone = new Set(ids);
  if (before) client.setQueryData<VaultItemsResult>(key, { ...before, items: before.items.filter((item) => !gone.has(item.id)) });
  const result = await eachItem(ids, deleteItem);
  if (result.failed.length > 0 && before) client.setQueryData<VaultItemsResult>(key, before);
  await invalidateItems(client, profileId);
  return result;
}

/** Places every item in `folderId` (null: back to filing by category). */
export async function moveMany(client: QueryClient, profileId: string, ids: readonly string[], folderId: string | null): Promise<ManyResult> {
  const result = await eachItem(ids, (id) => placeItem(id, folderId));
  await invalidateFoldersAndItems(client, profileId);
  return result;
}

const files = (n: number) => (n === 1 ? "1 file" : `${n} files`);

export function removeManyFailure(result: ManyResult, total: number): string {
  return `${result.failed.length} of ${total} files could not be removed.`;
}

/** What a move of many said: how many went, how many stayed where they were, and why. */
export function moveManySummary(result: ManyResult, reason: string): string {
  const total = result.done.length + result.failed.length;
  if (result.failed.length === 0) return `Moved ${files(total)}.`;
  if (result.done.length === 0) return `Could not move ${total === 1 ? "the file" : `the ${total} files`}. ${reason}`;
  return `Moved ${result.done.length} of ${files(total)}; ${result.failed.length} stayed where they were. ${reason}`;
}
