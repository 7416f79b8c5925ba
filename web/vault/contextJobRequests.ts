// Indexing status of items in the agent's searchable context, and asking to index one again.
// These calls send the token once and need a 2xx reply that says success.
import { request } from "../platform/http/request";
import { jsonBody } from "./jsonBody";
import { queryString } from "./queryString";
import type { ContextJobRecord } from "./types";

export async function listContextJobs(itemIds: string[]): Promise<ContextJobRecord[]> {
  const query = queryString({ source_type: "vault_item", source_ids: itemIds.join(","), per_page: itemIds.length });
  const { data } = await request<ContextJobRecord[]>("contextJobs", query, { method: "GET" }, "Could not load context job status.");
  return Array.isArray(data) ? data : [];
}

export async function retryIndexing(itemId: string): Promise<void> {
  await request("contextJobs", "/retry", jsonBody("POST", { source_type: "vault_item", source_id: itemId }), "Could not retry indexing.");
}
