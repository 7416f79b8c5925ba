// The sign-in client. `authClient.twoFactor.verifyTotp({ code })` sends POST
// "/api/auth/two-factor/verify-totp"; a call without a body is a GET. Every call goes through
// the sign-in transport (cookies or the shell's bearer, step-up confirmation, the credential
// headers of the reply) and resolves to `{ data, error }`: it never throws for a refusal.
import { RequestError } from "../platform/errors/requestError";
import { signInFetch } from "../platform/http/signInFetch";
import { UNREACHABLE } from "../platform/errors/friendlyError";
import { operationPath } from "./operationPath";
import { notifySessionChanged } from "./sessionSignal";
import { addTrustedDeviceHeader, keepTrustedDeviceToken } from "./trustedDevice";
import type { AuthError, AuthReply } from "./types";

export interface AuthCallOptions {
  /** Query parameters of a GET call. */
  query?: Record<string, string>;
  headers?: HeadersInit;
}

/** One operation of the chain: callable, and a prefix of longer chains. */
export interface AuthOperation {
  <T = unknown>(body?: Record<string, unknown>, options?: AuthCallOptions): Promise<AuthReply<T>>;
  readonly [name: string]: AuthOperation;
}

// Calls whose success starts, ends or upgrades a session: everything watching the session
// (this tab and the others) reads it again.
const SESSION_CHANGING = [
  /^\/sign-in\//,
  /^\/sign-up\//,
  /^\/sign-out$/,
  /^\/two-factor\/verify-/,
  /^\/native-sign-in\/exchange$/,
  /^\/passkey\/verify-authentication$/,
];

export function changesSession(path: string): boolean {
  return SESSION_CHANGING.some((pattern) => pattern.test(path));
}

function errorFrom(body: unknown, status: number, statusText: string): AuthError {
  const top = (body ?? {}) as { code?: unknown; message?: unknown; error?: unknown };
  const nested = (top.error && typeof top.error === "object" ? top.error : {}) as { code?: unknown; message?: unknown };
  const code = typeof top.code === "string" ? top.code : typeof nested.code === "string" ? nested.code : undefined;
  const message =
    typeof top.message === "string" && top.message.trim()
      ? top.message
      : typeof nested.message === "string" && nested.message.trim()
        ? nested.message
        : typeof top.error === "string" && top.error.trim()
          ? top.error
          : statusText || `Request failed (HTTP ${status})`;
  return { code, message, status };
}

async function readBody(response: Response): Promise<unknown> {
  const text = await response.text().catch(() => "");
  if (!text) return null;
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

/** Calls the sign-in API operation at `path` ("/sign-in/email"). */
export async function callAuth<T>(path: string, body?: Record<string, unknown>, options: AuthCallOptions = {}): Promise<AuthReply<T>> {
  const query = options.query ? `?${new URLSearchParams(options.query)}` : "";
  const headers = new Headers(options.headers);
  addTrustedDeviceHeader(path, headers);
  const init: RequestInit = { method: body ? "POST" : "GET", headers };
  if (body) {
    headers.set("Content-Type", "application/json");
    init.body = JSON.stringify(body);
  }
  let response: Response;
  try {
    response = await signInFetch(path + query, init);
  } catch (error) {
    if (error instanceof RequestError) return { data: null, error: { message: error.message, status: error.status, code: error.code } };
    return { data: null, error: { message: error instanceof Error ? error.message : UNREACHABLE.signIn, status: 0 } };
  }
  keepTrustedDeviceToken(response);
  const parsed = await readBody(response);
  if (!response.ok) return { data: null, error: errorFrom(parsed, response.status, response.statusText) };
  if (changesSession(path)) notifySessionChanged();
  return { data: parsed as T, error: null };
}

function operation(chain: string[]): AuthOperation {
  const call = (body?: Record<string, unknown>, options?: AuthCallOptions) => callAuth(operationPath(chain), body, options);
  return new Proxy(call, {
    // "then" stays undefined so an operation is never mistaken for a promise.
    get: (target, name) => (typeof name === "string" && name !== "then" ? operation([...chain, name]) : Reflect.get(target, name)),
  }) as unknown as AuthOperation;
}

/** Bound to `{authBaseUrl}/api/auth`. */
export const authClient: Record<string, AuthOperation> = new Proxy({} as Record<string, AuthOperation>, {
  get: (_target, name) => (typeof name === "string" && name !== "then" ? operation([name]) : undefined),
});
