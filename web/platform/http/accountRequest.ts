// The signed-in account's own resources (/v1/accounts/me…) and its tool servers
// (/v1/mcp-servers…). Both answer with an envelope whose `data` is the result.
import { authenticatedFetch } from "./authenticatedFetch";
import { apiBaseUrl } from "../endpoints";
import { readEnvelopeData } from "./envelope";
import { isStringBody, withJsonContentType } from "./jsonContentType";

async function dataCall<T>(url: string, init: RequestInit, failureText: string): Promise<T> {
  const response = await authenticatedFetch(url, withJsonContentType(init, isStringBody));
  return readEnvelopeData<T>(response, failureText);
}

/** `path` follows "/v1/accounts/me" ("" for the account itself, "/channels/…"). */
export function accountRequest<T = unknown>(path: string, init: RequestInit, failureText: string): Promise<T> {
  return dataCall(`${apiBaseUrl()}/v1/accounts/me${path}`, init, failureText);
}

/** `path` follows "/v1/mcp-servers". */
export function mcpServerRequest<T = unknown>(path: string, init: RequestInit, failureText: string): Promise<T> {
  return dataCall(`${apiBaseUrl()}/v1/mcp-servers${path}`, init, failureText);
}
