// The entry point for the integrations API (/v1/integrations…).
import { getVaultAccessToken } from "./accessToken";
import { withBearer } from "./authenticatedFetch";
import { retryWhileAuthUnavailable } from "./authUnavailable";
import { integrationsBaseUrl } from "../endpoints";
import { UNREACHABLE } from "../errors/friendlyError";
import { isStringBody, withJsonContentType } from "./jsonContentType";
import { reachOrFail, RequestError } from "../errors/requestError";
import type { Envelope } from "../types";

export const INTEGRATIONS_FAILED = "Integrations request failed.";

export async function integrationsRequest<T = unknown>(path: string, init: RequestInit = {}): Promise<Envelope<T>> {
  const url = `${integrationsBaseUrl()}${path}`;
  const prepared = withJsonContentType(init, isStringBody);
  const response = await reachOrFail(async () => {
    const token = await getVaultAccessToken();
    return retryWhileAuthUnavailable(() => fetch(url, withBearer(prepared, token)));
  }, UNREACHABLE.integrations);
  if (response.status === 204) return { success: true };
  let body: Envelope<T> | null;
  try {
    body = await response.json();
  } catch {
    body = null;
  }
  if (!body || typeof body !== "object") {
    const text = response.ok ? "Unexpected response from integrations." : "Could not reach integrations. Try again.";
    throw new RequestError(text, response.status);
  }
  const message = typeof body.error?.message === "string" && body.error.message.trim() ? body.error.message : undefined;
  if (!response.ok || body.success !== true) {
    throw new RequestError(message ?? INTEGRATIONS_FAILED, response.status, body.error?.code);
  }
  return body;
}
