// What the share-by-scope dialog offers: the tags of the user's items with how many items
// carry each, and the contacts a grant can go to.
import type { VaultItemView } from "../../types";

export interface TagCount {
  tag: string;
  count: number;
}

/** Trimmed, lower-case tags, most used first, then alphabetical; an item counts once per tag. */
export function tagCounts(items: readonly Pick<VaultItemView, "tags">[]): TagCount[] {
  const counts = new Map<string, number>();
  for (const item of items) {
    const tags = new Set(item.tags.map((tag) => tag.trim().toLowerCase()).filter((tag) => tag !== ""));
    for (const tag of tags) counts.set(tag, (counts.get(tag) ?? 0) + 1);
  }
  return [...counts].map(([tag, count]) => ({ tag, count })).sort((a, b) => b.count - a.count || a.tag.localeCompare(b.tag));
}

/** A connected contact as the service lists them. */
export interface ContactRecord {
  id: string;
  display_name?: string | null;
  primary_email?: string | null;
  velto_user_id?: string | null;
  relationship?: string | null;
}

export interface ShareContact {
  userId: string;
  label: string;
  /** Shown under the label when it says something the label does not. */
  email: string | null;
}

/** Only people with a Velto account who are not blocked can receive a grant. */
export function shareContacts(records: readonly ContactRecord[]): ShareContact[] {
  return records
    .filter((record) => record.velto_user_id && record.relationship !== "blocked")
    .map((record) => {
      const label = record.display_name || record.primary_email || "Unknown";
      const email = record.primary_email && record.primary_email !== label ? record.primary_email : null;
      return { userId: record.velto_user_id!, label, email };
    });
}

export function contactMatches(contact: ShareContact, search: string): boolean {
  const needle = search.trim().toLowerCase();
  return needle === "" || contact.label.toLowerCase().includes(needle) || (contact.email ?? "").toLowerCase().includes(needle);
}

export const documentsText = (n: number) => `${n} ${n === 1 ? "document" : "documents"}`;
