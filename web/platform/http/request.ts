// The one way the interface calls the service. `request(family, path, init)` sends `path`
// under the family's base with the family's authorisation, repeats and JSON label, and reads
// the reply the family's way; the policies themselves are the table in families.ts.
import { agentBaseUrl, apiBaseUrl, authBaseUrl, integrationsBaseUrl, modelListBaseUrl } from "../endpoints";
import { captureError } from "../errors/errorCapture";
import { isNetworkError } from "../errors/friendlyError";
import { RequestError } from "../errors/requestError";
import type { Envelope } from "../types";
import { getVaultAccessToken, resetVaultAccessToken } from "./accessToken";
import { applyAuthReplyHeaders, authRequestOptions } from "./authSession";
import { authenticatedFetch, withBearer } from "./authenticatedFetch";
import { retryWhileAuthUnavailable } from "./authUnavailable";
import { withConfirmation } from "./confirmation";
import { readEnvelope, readEnvelopeData, readEnvelopeOrValue } from "./envelope";
import { FAMILIES, REQUEST_FAILED, type Authorisation, type Family, type FamilyPolicy, type FamilyReading, type Role } from "./families";
import { withJsonContentType } from "./jsonContentType";

const BASE_URLS: Record<Role, () => string> = {
  api: apiBaseUrl,
  auth: authBaseUrl,
  agent: agentBaseUrl,
  integrations: integrationsBaseUrl,
  modelList: modelListBaseUrl,
};

async function withTokenReset(url: string, init: RequestInit): Promise<Response> {
  const response = await fetch(url, withBearer(init, await getVaultAccessToken()));
  if (response.status !== 401) return response;
  resetVaultAccessToken();
  return fetch(url, withBearer(init, await getVaultAccessToken()));
}

async function signInClientCall(url: string, init: RequestInit): Promise<Response> {
  const response = await fetch(url, authRequestOptions(init, url));
  applyAuthReplyHeaders(response);
  return response;
}

async function authorised(authorisation: Authorisation, url: string, init: RequestInit): Promise<Response> {
  switch (authorisation) {
    case "token":
      return authenticatedFetch(url, init);
    case "token-reset":
      return withTokenReset(url, init);
    case "token-once":
      return fetch(url, withBearer(init, await getVaultAccessToken()));
    case "sign-in-client":
      return withConfirmation(() => signInClientCall(url, init));
    case "sign-in":
      return fetch(url, authRequestOptions(init, url));
    case "none":
      return fetch(url, init);
  }
}

async function send(policy: FamilyPolicy, url: string, init: RequestInit): Promise<Response> {
  const deadline = policy.timeoutMs === undefined ? null : new AbortController();
  const timer = deadline ? setTimeout(() => deadline.abort(), policy.timeoutMs) : undefined;
  const prepared = withJsonContentType(deadline ? { ...init, signal: deadline.signal } : init, policy.json);
  const attempt = () => authorised(policy.authorisation, url, prepared);
  try {
    return await (policy.waitsOutAuthUnavailable ? retryWhileAuthUnavailable(attempt) : attempt());
  } catch (error) {
    if (policy.unreachable !== undefined && (deadline?.signal.aborted || isNetworkError(error))) {
      throw new RequestError(policy.unreachable, 0);
    }
    throw error;
  } finally {
    clearTimeout(timer);
  }
}

function read(policy: FamilyPolicy, response: Response, fallback: string | undefined): Promise<unknown> {
  const reply = policy.reply;
  switch (reply.kind) {
    case "raw":
      return Promise.resolve(response);
    case "envelope":
      return readEnvelope(response, fallback ?? reply.fallback ?? REQUEST_FAILED, reply.strict);
    case "data":
      return readEnvelopeData(response, fallback ?? REQUEST_FAILED);
    case "value":
      return readEnvelopeOrValue(response);
  }
}

/** The reply as it is. */
export function request(family: FamilyReading<"raw">, path: string, init?: RequestInit): Promise<Response>;
/** The envelope; `fallback` replaces the family's sentence for a failure the service gave none for. */
export function request<T = unknown>(
  family: FamilyReading<"envelope">,
  path: string,
  init?: RequestInit,
  fallback?: string,
): Promise<Envelope<T>>;
/** The envelope's `data`; `fallback` is the sentence for every failure the service gave none for. */
export function request<T = unknown>(family: FamilyReading<"data">, path: string, init: RequestInit, fallback: string): Promise<T>;
/** The envelope's `data` or the plain body; nothing for 204. */
export function request<T = unknown>(family: FamilyReading<"value">, path: string, init?: RequestInit): Promise<T | undefined>;
export async function request(family: Family, path: string, init: RequestInit = {}, fallback?: string): Promise<unknown> {
  const policy: FamilyPolicy = FAMILIES[family];
  const url = `${BASE_URLS[policy.role]()}${policy.prefix}${path}`;
  const response = await send(policy, url, init);
  try {
    return await read(policy, response, fallback);
  } catch (error) {
    if (policy.captureServerFailures && error instanceof RequestError && error.status >= 500) {
      captureError(error, { source: policy.captureServerFailures, url, status: error.status, code: error.code });
    }
    throw error;
  }
}
