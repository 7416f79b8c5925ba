// Sharing everything under a tag, a category or a folder with chosen contacts. The grant
// returns what matches today; each match is added to the grant at once, and a dynamic grant
// keeps adding what matches later.
import type { QueryClient } from "@tanstack/react-query";
import { addGrantResource, createGrant, previewGrantScope } from "./grantRequests";
import { invalidateItems } from "./vaultKeys";
import type { GrantMatch, GrantScopeRules, GrantScopeType } from "./types";

export type ShareScope =
  | { by: "folder"; folderId: string }
  | { by: "category"; category: string }
  | { by: "tags"; tags: string[] };

export function scopeRulesFor(scope: ShareScope): GrantScopeRules {
  switch (scope.by) {
    case "folder":
      return { tags: [], match: "any", categories: [], folder_ids: [scope.folderId] };
    case "category":
      return { tags: [], match: "any", categories: [scope.category], folder_ids: [] };
    case "tags":
      return { tags: [...scope.tags], match: "any", categories: [], folder_ids: [] };
  }
}

export function previewScope(scope: ShareScope): Promise<GrantMatch[]> {
  const rules = scopeRulesFor(scope);
  return previewGrantScope({ tags: rules.tags, categories: rules.categories, folderIds: rules.folder_ids });
}

export interface ScopeShareResult {
  recipientId: string;
  grantId: string;
  sharedItems: number;
}

async function shareWithOne(recipientId: string, scopeType: GrantScopeType, rules: GrantScopeRules): Promise<ScopeShareResult> {
  const grant = await createGrant(recipientId, scopeType, rules);
  const items = grant.matches.filter((match) => match.resource_type === "vault_item");
  await Promise.all(items.map((match) => addGrantResource(grant.id, match.resource_id)));
  return { recipientId, grantId: grant.id, sharedItems: items.length };
}

/**
 * Shares the scope with every recipient in parallel. `includeLater`: items that match after
 * today are shared too (a dynamic grant). A shared folder's items change how they are listed,
 * so the items are read again.
 */
export async function shareByScope(
  client: QueryClient,
  activeProfileId: string,
  recipientIds: string[],
  scope: ShareScope,
  includeLater: boolean,
): Promise<ScopeShareResult[]> {
  const rules = scopeRulesFor(scope);
  const scopeType: GrantScopeType = includeLater ? "dynamic" : "static";
  const results = await Promise.all(recipientIds.map((recipientId) => shareWithOne(recipientId, scopeType, rules)));
  if (scope.by === "folder") await invalidateItems(client, activeProfileId);
  return results;
}
