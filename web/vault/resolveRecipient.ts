// Sharing with a person starts from their e-mail address; the sign-in service knows whose it is.
import { authRequestOptions } from "../platform/http/authSession";
import { authBaseUrl } from "../platform/endpoints";
import { UNREACHABLE } from "../platform/errors/friendlyError";
import { reachOrFail } from "../platform/errors/requestError";
import { jsonBody } from "./jsonBody";

export const NO_ACCOUNT_FOR_EMAIL = "No Velto account found for that email.";

function errorText(body: unknown): string | undefined {
  const error = (body as { error?: unknown; message?: unknown } | null)?.error;
  const text = typeof error === "string" ? error : (error as { message?: unknown } | undefined)?.message;
  if (typeof text === "string" && text.trim()) return text.trim();
  const message = (body as { message?: unknown } | null)?.message;
  return typeof message === "string" && message.trim() ? message.trim() : undefined;
}

export async function resolveRecipient(email: string): Promise<string> {
  const url = `${authBaseUrl()}/api/auth/users/resolve`;
  const init = authRequestOptions({ ...jsonBody("POST", { email: email.trim() }), headers: { "Content-Type": "application/json" } }, url);
  const response = await reachOrFail(() => fetch(url, init), UNREACHABLE.signIn);
  const body = await response.json().catch(() => null);
  if (!response.ok) throw new Error(errorText(body) ?? NO_ACCOUNT_FOR_EMAIL);
  const userId = (body as { user_id?: unknown } | null)?.user_id;
  if (typeof userId !== "string" || !userId) throw new Error(NO_ACCOUNT_FOR_EMAIL);
  return userId;
}
