// The whole item list with each item's indexing status. Pages are read one after another
// (the next page only exists if this one was full), statuses all at once in groups of 100.
import { listItems } from "./itemRequests";
import { listContextJobs } from "./contextJobRequests";
import { toItemView } from "./itemView";
import type { ContextJobRecord, VaultItemRecord, VaultItemsResult } from "./types";

export const ITEMS_PAGE_SIZE = 100;
/** 5,000 items at most: a list beyond that is searched, not scrolled. */
export const MAX_ITEM_PAGES = 50;
export const STATUS_BATCH = 100;

export async function loadAllItemRecords(): Promise<VaultItemRecord[]> {
  const records: VaultItemRecord[] = [];
  for (let page = 1; page <= MAX_ITEM_PAGES; page++) {
    const { items, totalPages } = await listItems({ page, perPage: ITEMS_PAGE_SIZE });
    records.push(...items);
    if (items.length === 0 || (totalPages !== undefined && page >= totalPages)) break;
  }
  return records;
}

export function inBatches<T>(values: readonly T[], size: number): T[][] {
  const batches: T[][] = [];
  for (let start = 0; start < values.length; start += size) batches.push(values.slice(start, start + size));
  return batches;
}

export async function loadContextJobs(ids: readonly string[]): Promise<Map<string, ContextJobRecord>> {
  const replies = await Promise.all(inBatches(ids, STATUS_BATCH).map((batch) => listContextJobs(batch)));
  const jobs = new Map<string, ContextJobRecord>();
  for (const job of replies.flat()) jobs.set(job.source_id, job);
  return jobs;
}

export async function loadAllItems(): Promise<VaultItemsResult> {
  const records = await loadAllItemRecords();
  const jobs = await loadContextJobs(records.map((record) => record.id));
  const now = Date.now();
  const items = records.map((record) => toItemView(record, jobs.get(record.id), now));
  return { items, hasActiveContextJobs: items.some((item) => item.contextStatus === "processing") };
}
