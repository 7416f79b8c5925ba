// Items for the pickers that mention or attach them: the most recently changed first.
import { listItems } from "./itemRequests";
import type { VaultItemRecord } from "./types";

export const MENTION_LIMIT = 100;

/** Up to 100 items; exactly 100 tells the picker there may be more. */
export async function searchMentionItems(query: string): Promise<VaultItemRecord[]> {
  const { items } = await listItems({
    page: 1,
    perPage: MENTION_LIMIT,
    search: query.trim(),
    sortBy: "updated_at",
    order: "desc",
  });
  return items;
}

export function mayHaveMoreMentions(items: readonly unknown[]): boolean {
  return items.length === MENTION_LIMIT;
}
