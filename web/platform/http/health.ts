// The service's health check: no token, just whether it answers.
import { apiBaseUrl } from "../endpoints";
import { RequestError } from "../errors/requestError";

export const HEALTH_FAILED = "Could not reach your saved items.";

export async function checkHealth<T = unknown>(): Promise<T> {
  let response: Response;
  try {
    response = await fetch(`${apiBaseUrl()}/health`);
  } catch {
    throw new RequestError(HEALTH_FAILED, 0);
  }
  const body = await response.json().catch(() => undefined);
  if (!response.ok || body === undefined) throw new RequestError(HEALTH_FAILED, response.status);
  return body as T;
}
