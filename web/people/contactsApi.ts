// The directory calls: the user's contacts, the connected ones and the requests waiting on
// them, and changes to single contacts. Every call goes through the agent configuration form,
// which adds the access token and turns failures into sentences.
import { request } from "../platform/http/request";
import type { Contact, ContactListOptions, ContactPage, ContactRequest } from "./types";

/** The most pages of the connected list or the requests read in one go. */
export const MAX_PAGES = 5;
export const PAGE_SIZE = 100;
export const MENTION_RESULTS = 8;

const list = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const whole = (value: unknown, fallback: number): number => (typeof value === "number" && Number.isFinite(value) ? value : fallback);

export async function listContacts(options: ContactListOptions = {}): Promise<ContactPage> {
  const params = new URLSearchParams();
  if (options.page !== undefined) params.set("page", String(options.page));
  if (options.perPage !== undefined) params.set("per_page", String(options.perPage));
  const search = options.search?.trim();
  if (search) params.set("search", search);
  if (options.sortBy) params.set("sort_by", options.sortBy);
  if (options.order) params.set("order", options.order);
  const query = params.toString();
  const data = await request<{ contacts?: unknown; total?: unknown; page?: unknown; total_pages?: unknown }>(
    "agentConfig",
    `/contacts${query ? `?${query}` : ""}`,
  );
  const contacts = list<Contact>(data?.contacts);
  return {
    contacts,
    total: whole(data?.total, contacts.length),
    page: whole(data?.page, 1),
    totalPages: whole(data?.total_pages, 1),
  };
}

/** Contacts matching what the user typed after "@" (every contact for a blank query). */
export async function searchContacts(query: string, perPage = MENTION_RESULTS): Promise<Contact[]> {
  const params = new URLSearchParams();
  if (query.trim()) params.set("query", query.trim());
  params.set("per_page", String(perPage));
  const data = await request<{ contacts?: unknown }>("agentConfig", `/contacts?${params}`);
  return list<Contact>(data?.contacts);
}

/** Reads `read(page)` from page 1 until the last page the service names, at most `MAX_PAGES`. */
export async function readPages<T>(read: (page: number) => Promise<{ rows: T[]; totalPages: number }>): Promise<T[]> {
  const rows: T[] = [];
  for (let page = 1; page <= MAX_PAGES; page += 1) {
    const reply = await read(page);
    rows.push(...reply.rows);
    if (page >= reply.totalPages || reply.rows.length === 0) break;
  }
  return rows;
}

export function fetchConnectedContacts(): Promise<Contact[]> {
  return readPages(async (page) => {
    const data = await request<{ contacts?: unknown; total_pages?: unknown }>("agentConfig", `/contacts/connected?page=${page}&per_page=${PAGE_SIZE}`);
    return { rows: list<Contact>(data?.contacts), totalPages: whole(data?.total_pages, 1) };
  });
}

export function fetchContactRequests(): Promise<ContactRequest[]> {
  return readPages(async (page) => {
    const data = await request<{ items?: unknown; total_pages?: unknown }>("agentConfig", `/contacts/requests?page=${page}&per_page=${PAGE_SIZE}`);
    return { rows: list<ContactRequest>(data?.items), totalPages: whole(data?.total_pages, 1) };
  });
}

/** Adds someone by address; the new (or existing) contact's id when the service gives one. */
export async function addContact(email: string, name?: string): Promise<string | undefined> {
  const body: Record<string, string> = { email };
  if (name !== undefined) body.name = name;
  const data = await request<{ id?: unknown }>("agentConfig", "/contacts", { method: "POST", body: JSON.stringify(body) });
  return typeof data?.id === "string" ? data.id : undefined;
}

export async function updateContact(id: string, change: { name: string; aliases: string[] }): Promise<void> {
  await request("agentConfig", `/contacts/${encodeURIComponent(id)}`, { method: "PATCH", body: JSON.stringify(change) });
}

export async function removeContact(id: string): Promise<void> {
  await request("agentConfig", `/contacts/${encodeURIComponent(id)}`, { method: "DELETE" });
}

/** Looks through the directory, oldest first, for one contact; null when it is not there. */
export async function findContactById(id: string): Promise<Contact | null> {
  let found: Contact | null = null;
  await readPages(async (page) => {
    const reply = await listContacts({ page, perPage: PAGE_SIZE, sortBy: "created_at", order: "asc" });
    found = reply.contacts.find((contact) => contact.id === id) ?? null;
    // Stop reading once it is found.
    return { rows: reply.contacts, totalPages: found ? page : reply.totalPages };
  });
  return found;
}
