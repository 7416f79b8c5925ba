// Grants: a standing share, with one contact, of everything that matches a scope.
import { dataRequest } from "../platform/http/dataRequest";
import { RequestError } from "../platform/errors/requestError";
import { jsonBody } from "./jsonBody";
import { SHARED_ITEM_NOT_FOUND } from "./shareRequests";
import { queryString } from "./queryString";
import type { GrantMatch, GrantScopeRules, GrantScopeType, ReceivedGrantRecord, SharedItemReply } from "./types";

export interface ScopePreviewQuery {
  tags?: string[];
  categories?: string[];
  folderIds?: string[];
}

const joined = (values: string[] | undefined) => (values && values.length > 0 ? values.join(",") : undefined);

export async function previewGrantScope(scope: ScopePreviewQuery): Promise<GrantMatch[]> {
  const query = queryString({
    match: "any",
    tags: joined(scope.tags),
    categories: joined(scope.categories),
    folder_ids: joined(scope.folderIds),
  });
  const { data } = await dataRequest<GrantMatch[]>(`/grants/preview${query}`);
  return data ?? [];
}

export interface CreatedGrant {
  id: string;
  matches: GrantMatch[];
}

export async function createGrant(recipientId: string, scopeType: GrantScopeType, scopeRules: GrantScopeRules): Promise<CreatedGrant> {
  const { data } = await dataRequest<{ grant?: { id: string }; matches?: GrantMatch[] }>(
    "/grants",
    jsonBody("POST", { recipient_id: recipientId, scope_type: scopeType, scope_rules: scopeRules }),
  );
  if (!data?.grant) throw new RequestError("Grant was not created.", 200);
  return { id: data.grant.id, matches: data.matches ?? [] };
}

export async function addGrantResource(grantId: string, itemId: string): Promise<unknown> {
  const { data } = await dataRequest(
    `/grants/${encodeURIComponent(grantId)}/resources`,
    jsonBody("POST", { resource_type: "vault_item", resource_id: itemId }),
  );
  if (data === undefined || data === null) throw new RequestError("Resource share was not created.", 200);
  return data;
}

export async function listReceivedGrants(): Promise<ReceivedGrantRecord[]> {
  const { data } = await dataRequest<ReceivedGrantRecord[]>("/grants/received");
  return data ?? [];
}

export async function readGrantedItem(shareId: string): Promise<SharedItemReply> {
  const { data } = await dataRequest<SharedItemReply>(`/grants/received/${encodeURIComponent(shareId)}/item`);
  if (!data?.item) throw new RequestError(SHARED_ITEM_NOT_FOUND, 200);
  return data;
}
