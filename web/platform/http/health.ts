// The service's health check: no token, just whether it answers.
import { RequestError } from "../errors/requestError";
import { request } from "./request";

export const HEALTH_FAILED = "Could not reach your saved items.";

export async function checkHealth<T = unknown>(): Promise<T> {
  let response: Response;
  try {
    response = await request("health", "");
  } catch {
    throw new RequestError(HEALTH_FAILED, 0);
  }
  const body = await response.json().catch(() => undefined);
  if (!response.ok || body === undefined) throw new RequestError(HEALTH_FAILED, response.status);
  return body as T;
}
