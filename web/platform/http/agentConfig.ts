// Reading the assistant's configuration from the agent API. It gates the chat, so it must not
// hang (the family's time limit) and a refused token is not repeated: here it means the
// session is over.
import { RequestError } from "../errors/requestError";
import { request } from "./request";

export async function fetchAgentConfig<T = unknown>(): Promise<T> {
  const response = await request("assistantConfig", "", { method: "GET" });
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
