// The list rules of the People screen that do not need the service: the connected contacts are
// read whole and searched, sorted and paged here; the directory is sorted by the service, and
// these rules say what to ask it for.
import { contactAliases, contactName } from "./contactText";
import type { ColumnSort, Contact, ContactColumn, ContactListOptions } from "./types";

export const PAGE_SIZES = [25, 50, 100] as const;
export const DEFAULT_SORT: ColumnSort = { column: "name", order: "asc" };

/** A header clicked: its column ascending, or the other way round when it already sorts. */
export function nextSort(current: ColumnSort, column: ContactColumn): ColumnSort {
  if (current.column !== column) return { column, order: "asc" };
  return { column, order: current.order === "asc" ? "desc" : "asc" };
}

/** What the directory is asked to sort by; the "On Velto" column keeps the service's own order. */
export function serviceSort(sort: ColumnSort): Pick<ContactListOptions, "sortBy" | "order"> {
  return sort.column === "velto" ? {} : { sortBy: sort.column, order: sort.order };
}

/** Name, address or any alias contains the text, in any case. */
export function matchesSearch(contact: Contact, search: string): boolean {
  const needle = search.trim().toLowerCase();
  if (!needle) return true;
  const fields = [contact.display_name ?? "", contact.primary_email ?? "", ...contactAliases(contact)];
  return fields.some((field) => field.toLowerCase().includes(needle));
}

function sortText(contact: Contact, column: ContactColumn): string {
  return column === "email" ? (contact.primary_email ?? "").trim() : contactName(contact);
}

/** The connected contacts as the screen lists them: filtered and sorted by text. */
export function localView(contacts: readonly Contact[], search: string, sort: ColumnSort): Contact[] {
  const found = contacts.filter((contact) => matchesSearch(contact, search));
  if (sort.column === "velto") return found;
  const sign = sort.order === "desc" ? -1 : 1;
  return found.sort((a, b) => sign * sortText(a, sort.column).localeCompare(sortText(b, sort.column)));
}

export function pageCount(total: number, perPage: number): number {
  return Math.max(1, Math.ceil(total / perPage));
}

export function pageOf<T>(rows: readonly T[], page: number, perPage: number): T[] {
  return rows.slice((page - 1) * perPage, page * perPage);
}

export const pageSizeText = (size: number): string => `${size} / page`;
export const pageText = (page: number, pages: number): string => `Page ${page} of ${pages}`;

/** The summary above All: who wants to connect. */
export function wantToConnectText(count: number): string {
  return count === 1 ? "1 person wants to connect" : `${count} people want to connect`;
}

/** What to do with a row, by who the contact is to the user. */
export type RowAction = "accept" | "connect" | "invite" | "waiting" | null;

export function rowAction(contact: Contact): RowAction {
  const hasAccount = Boolean(contact.velto_user_id);
  switch (contact.relationship) {
    case "request_received":
      return hasAccount ? "accept" : null;
    case "none":
      return hasAccount ? "connect" : null;
    case "not_on_velto":
      return "invite";
    case "request_sent":
      return "waiting";
    default:
      return null;
  }
}

export type PeopleTab = "needs-you" | "connected" | "all";

export const openingTab = (waitingRequests: number): PeopleTab => (waitingRequests > 0 ? "needs-you" : "all");
