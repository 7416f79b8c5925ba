// Calls on the items themselves: list, read, create, update, delete and their content.
import { authenticatedFetch } from "../platform/http/authenticatedFetch";
import { retryWhileAuthUnavailable } from "../platform/http/authUnavailable";
import { apiBaseUrl } from "../platform/endpoints";
import { UNREACHABLE } from "../platform/errors/friendlyError";
import { reachOrFail, RequestError } from "../platform/errors/requestError";
import { VAULT_REQUEST_FAILED, vaultRequest } from "../platform/http/vaultRequest";
import { jsonBody, payloadBytes } from "./jsonBody";
import { queryString } from "./queryString";
import type { VaultItemRecord } from "./types";

export interface ItemListQuery {
  page: number;
  perPage: number;
  search?: string;
  sortBy?: string;
  order?: "asc" | "desc";
}

export interface ItemPage {
  items: VaultItemRecord[];
  totalPages: number | undefined;
}

export const CONTENT_FAILED = "Could not load this item. Try again.";

export async function listItems(query: ItemListQuery): Promise<ItemPage> {
  const path = `/items${queryString({
    page: query.page,
    per_page: query.perPage,
    include_credentials: true,
    search: query.search,
    sort_by: query.sortBy,
    order: query.order,
  })}`;
  const { data } = await vaultRequest<{ items?: VaultItemRecord[]; total_pages?: number }>(path);
  return { items: data?.items ?? [], totalPages: data?.total_pages };
}

export async function readItem(id: string): Promise<VaultItemRecord> {
  const { data } = await vaultRequest<VaultItemRecord>(`/items/${encodeURIComponent(id)}`);
  if (!data) throw new RequestError(VAULT_REQUEST_FAILED, 200);
  return data;
}

export interface NewItem {
  name: string;
  kind: string;
  /** The item's text; sent as its UTF-8 bytes. */
  text: string;
  metadata?: Record<string, unknown>;
}

export async function createItem(item: NewItem): Promise<VaultItemRecord | undefined> {
  const body: Record<string, unknown> = { name: item.name, kind: item.kind, payload: payloadBytes(item.text) };
  if (item.metadata) body.metadata = item.metadata;
  const { data } = await vaultRequest<VaultItemRecord>("/items", jsonBody("POST", body));
  return data;
}

export interface ItemChange {
  name?: string;
  text?: string;
  metadata?: Record<string, unknown>;
}

export async function updateItem(id: string, change: ItemChange): Promise<void> {
  const body: Record<string, unknown> = {};
  if (change.name !== undefined) body.name = change.name;
  if (change.text !== undefined) body.payload = payloadBytes(change.text);
  if (change.metadata !== undefined) body.metadata = change.metadata;
  await vaultRequest(`/items/${encodeURIComponent(id)}`, jsonBody("PUT", body));
}

export async function deleteItem(id: string): Promise<void> {
  await vaultRequest(`/items/${encodeURIComponent(id)}`, { method: "DELETE" });
}

/** The item's bytes, typed by the content type the service answered with. */
export async function readItemContent(id: string, signal?: AbortSignal): Promise<Blob> {
  const url = `${apiBaseUrl()}/v1/vault/items/${encodeURIComponent(id)}/content`;
  const response = await reachOrFail(() => retryWhileAuthUnavailable(() => authenticatedFetch(url, { signal })), UNREACHABLE.savedItems);
  if (!response.ok) throw new RequestError(CONTENT_FAILED, response.status);
  return response.blob();
}
