// The entry point for the paths under /v1/data.
import { authenticatedFetch } from "./authenticatedFetch";
import { apiBaseUrl } from "../endpoints";
import { readEnvelope } from "./envelope";
import { UNREACHABLE } from "../errors/friendlyError";
import { isStringBody, withJsonContentType } from "./jsonContentType";
import { reachOrFail } from "../errors/requestError";
import type { Envelope } from "../types";

export async function dataRequest<T = unknown>(path: string, init: RequestInit = {}): Promise<Envelope<T>> {
  const url = `${apiBaseUrl()}/v1/data${path}`;
  const prepared = withJsonContentType(init, isStringBody);
  const response = await reachOrFail(() => authenticatedFetch(url, prepared), UNREACHABLE.savedItems);
  return readEnvelope<T>(response, "Request failed.");
}
