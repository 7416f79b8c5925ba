// The one entry point for the Vault's paths under /v1/vault.
import { captureError } from "../errors/errorCapture";
import { authenticatedFetch } from "./authenticatedFetch";
import { retryWhileAuthUnavailable } from "./authUnavailable";
import { apiBaseUrl } from "../endpoints";
import { readEnvelope } from "./envelope";
import { UNREACHABLE } from "../errors/friendlyError";
import { isNotRawBody, withJsonContentType } from "./jsonContentType";
import { reachOrFail, RequestError } from "../errors/requestError";
import type { Envelope } from "../types";

export const VAULT_REQUEST_FAILED = "Could not complete vault request.";

export async function vaultRequest<T = unknown>(path: string, init: RequestInit = {}): Promise<Envelope<T>> {
  const url = `${apiBaseUrl()}/v1/vault${path}`;
  const prepared = withJsonContentType(init, isNotRawBody);
  const response = await reachOrFail(
    () => retryWhileAuthUnavailable(() => authenticatedFetch(url, prepared)),
    UNREACHABLE.savedItems,
  );
  try {
    return await readEnvelope<T>(response, VAULT_REQUEST_FAILED);
  } catch (error) {
    if (error instanceof RequestError && error.status >= 500) {
      captureError(error, { source: "vaultRequest", url, status: error.status, code: error.code });
    }
    throw error;
  }
}
