// Folder, filing-preference, placement and labelling calls under /v1/data send the token they
// have once: no repeat after a 401 and no identity confirmation. They read the reply like
// `dataRequest` does.
import { getVaultAccessToken } from "../platform/http/accessToken";
import { withBearer } from "../platform/http/authenticatedFetch";
import { apiBaseUrl } from "../platform/endpoints";
import { readEnvelope } from "../platform/http/envelope";
import { UNREACHABLE } from "../platform/errors/friendlyError";
import { isStringBody, withJsonContentType } from "../platform/http/jsonContentType";
import { reachOrFail } from "../platform/errors/requestError";
import type { Envelope } from "../platform/types";

export const DATA_REQUEST_FAILED = "Request failed.";

export async function currentTokenDataRequest<T = unknown>(path: string, init: RequestInit = {}): Promise<Envelope<T>> {
  const url = `${apiBaseUrl()}/v1/data${path}`;
  const prepared = withJsonContentType(init, isStringBody);
  const response = await reachOrFail(
    async () => fetch(url, withBearer(prepared, await getVaultAccessToken())),
    UNREACHABLE.savedItems,
  );
  return readEnvelope<T>(response, DATA_REQUEST_FAILED);
}

