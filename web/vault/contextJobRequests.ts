// Indexing status of items in the agent's searchable context, and asking to index one again.
// These calls send the token once and need a 2xx reply that says success.
import { getVaultAccessToken } from "../platform/http/accessToken";
import { withBearer } from "../platform/http/authenticatedFetch";
import { apiBaseUrl } from "../platform/endpoints";
import { readEnvelope } from "../platform/http/envelope";
import { UNREACHABLE } from "../platform/errors/friendlyError";
import { reachOrFail } from "../platform/errors/requestError";
import { jsonBody } from "./jsonBody";
import { queryString } from "./queryString";
import type { ContextJobRecord } from "./types";

async function contextRequest<T>(path: string, init: RequestInit, fallback: string): Promise<T | undefined> {
  const url = `${apiBaseUrl()}/v1/context/jobs${path}`;
  const headers = new Headers(init.headers);
  if (typeof init.body === "string") headers.set("Content-Type", "application/json");
  const response = await reachOrFail(
    async () => fetch(url, withBearer({ ...init, headers }, await getVaultAccessToken())),
    UNREACHABLE.savedItems,
  );
  return (await readEnvelope<T>(response, fallback)).data;
}

export async function listContextJobs(itemIds: string[]): Promise<ContextJobRecord[]> {
  const query = queryString({ source_type: "vault_item", source_ids: itemIds.join(","), per_page: itemIds.length });
  const data = await contextRequest<ContextJobRecord[]>(query, { method: "GET" }, "Could not load context job status.");
  return Array.isArray(data) ? data : [];
}

export async function retryIndexing(itemId: string): Promise<void> {
  await contextRequest("/retry", jsonBody("POST", { source_type: "vault_item", source_id: itemId }), "Could not retry indexing.");
}
