// Shares of single items: the ones the user made, and the ones others made with the user.
import { RequestError } from "../platform/errors/requestError";
import { vaultRequest } from "../platform/http/vaultRequest";
import { jsonBody } from "./jsonBody";
import { queryString } from "./queryString";
import type { ItemShareRecord, ReceivedItemShareRecord, SharedItemReply } from "./types";

export const SHARED_ITEM_NOT_FOUND = "Shared item not found.";

const sharesPath = (itemId: string) => `/items/${encodeURIComponent(itemId)}/shares`;

export async function listItemShares(itemId: string): Promise<ItemShareRecord[]> {
  const { data } = await vaultRequest<ItemShareRecord[]>(sharesPath(itemId));
  return data ?? [];
}

export async function createItemShare(itemId: string, sharedWith: string, recipientProfileId?: string): Promise<ItemShareRecord> {
  const body: Record<string, string> = { shared_with: sharedWith };
  if (recipientProfileId) body.recipient_profile_id = recipientProfileId;
  const { data } = await vaultRequest<ItemShareRecord>(sharesPath(itemId), jsonBody("POST", body));
  if (!data) throw new RequestError("Share was not created.", 200);
  return data;
}

export async function revokeItemShare(itemId: string, share: Pick<ItemShareRecord, "id" | "recipient_profile_id">): Promise<void> {
  const query = queryString({ recipient_profile_id: share.recipient_profile_id });
  await vaultRequest(`${sharesPath(itemId)}/${encodeURIComponent(share.id)}${query}`, { method: "DELETE" });
}

export async function listSharedWithMe(): Promise<ReceivedItemShareRecord[]> {
  const { data } = await vaultRequest<ReceivedItemShareRecord[]>("/shared-with-me");
  return data ?? [];
}

export async function readSharedItem(shareId: string): Promise<SharedItemReply> {
  const { data } = await vaultRequest<SharedItemReply>(`/shared-with-me/${encodeURIComponent(shareId)}/item`);
  if (!data?.item) throw new RequestError(SHARED_ITEM_NOT_FOUND, 200);
  return data;
}
