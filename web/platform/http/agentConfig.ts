// Reading the assistant's configuration from the agent API. It gates the chat, so it must not
// hang: a 15-second limit, no 401 repeat (a refused token here means the session is over).
import { getVaultAccessToken } from "./accessToken";
import { withBearer } from "./authenticatedFetch";
import { retryWhileAuthUnavailable } from "./authUnavailable";
import { agentBaseUrl } from "../endpoints";
import { isNetworkError, UNREACHABLE } from "../errors/friendlyError";
import { RequestError } from "../errors/requestError";

const TIMEOUT_MS = 15_000;

export async function fetchAgentConfig<T = unknown>(): Promise<T> {
  const url = `${agentBaseUrl()}/api/agent/config`;
  const timeout = new AbortController();
  const timer = setTimeout(() => timeout.abort(), TIMEOUT_MS);
  let response: Response;
  try {
    const token = await getVaultAccessToken();
    const init = withBearer({ method: "GET", signal: timeout.signal }, token);
    response = await retryWhileAuthUnavailable(() => fetch(url, init));
  } catch (error) {
    if (timeout.signal.aborted || isNetworkError(error)) throw new RequestError(UNREACHABLE.assistant, 0);
    throw error;
  } finally {
    clearTimeout(timer);
  }
  if (response.status === 400) throw new RequestError("Select a profile before using the assistant.", 400);
  if (response.status === 401) throw new RequestError("Sign in again to use the assistant.", 401);
  if (!response.ok) {
    const text = (await response.text().catch(() => "")).trim();
    throw new RequestError(text || `Failed to fetch assistant config (${response.status})`, response.status);
  }
  const body = await response.json().catch(() => undefined);
  if (body === undefined) throw new RequestError(`Failed to fetch assistant config (${response.status})`, response.status);
  if (body && typeof body === "object" && "success" in body) {
    if (body.success === false) {
      const message = body.error?.message;
      throw new RequestError(
        typeof message === "string" && message.trim() ? message : `Failed to fetch assistant config (${response.status})`,
        response.status,
      );
    }
    return body.data as T;
  }
  return body as T;
}
