// The entry point for the agent's configuration paths under /v1/agent (workflows, tasks,
// settings). The raw form hands back the reply for callers that care about its status; the
// JSON form reads it the way every agent-route screen relies on.
import { authenticatedFetch } from "./authenticatedFetch";
import { apiBaseUrl } from "../endpoints";
import { RequestError } from "../errors/requestError";

export function agentConfigFetch(path: string, init: RequestInit = {}): Promise<Response> {
  const headers = new Headers(init.headers);
  if (!headers.has("Content-Type")) headers.set("Content-Type", "application/json");
  return authenticatedFetch(`${apiBaseUrl()}/v1/agent${path}`, { ...init, headers });
}

function serviceMessage(body: unknown): string | undefined {
  const message = (body as { error?: { message?: unknown } } | null)?.error?.message;
  return typeof message === "string" && message.trim() ? message.trim() : undefined;
}

/** The reply's value: `data` of an envelope, the body itself otherwise, nothing for 204. */
export async function agentConfigRequest<T = unknown>(path: string, init: RequestInit = {}): Promise<T | undefined> {
  const response = await agentConfigFetch(path, init);
  const body: unknown = response.status === 204 ? undefined : await response.json().catch(() => undefined);
  const code = (body as { error?: { code?: unknown } } | undefined)?.error?.code;
  const errorCode = typeof code === "string" ? code : undefined;
  if (!response.ok) {
    const fallback =
      response.status === 404
        ? "That is no longer available, or it is not yours to change."
        : `Request failed (${response.status}).`;
    throw new RequestError(serviceMessage(body) ?? fallback, response.status, errorCode);
  }
  if (response.status === 204) return undefined;
  if (body && typeof body === "object" && "success" in body) {
    const envelope = body as { success: unknown; data?: T };
    if (envelope.success === false) {
      throw new RequestError(serviceMessage(body) ?? "Agent config request failed", response.status, errorCode);
    }
    return envelope.data;
  }
  return body as T;
}
