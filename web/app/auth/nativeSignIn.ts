// Google and Apple inside the shell on phones: the provider's pages open in the system
// browser, which ends with a link back into the app. A random verifier stays on the device and
// only its SHA-256 (the challenge) travels out, so a code caught on the way is useless without
// this device's verifier.
import { friendlyErrorMessage } from "../../platform/errors/friendlyError";
import { openExternalUrl } from "../../platform/shell/openExternalUrl";
import { authBaseUrl } from "../../platform/endpoints";
import { track } from "../../telemetry/analytics";
import { callAuth } from "../../account/authClient";
import { rememberSignInMethod } from "./lastSignInMethod";
import { refetchSession } from "../../account/sessionState";
import type { SocialProvider } from "../../account/types";

export const NATIVE_SIGN_IN_KEY = "velto.auth.native-sign-in";
export const SIGN_IN_FAILED = "Sign in failed.";

const ERROR_TEXTS: Record<string, string> = {
  access_denied: "Sign in was cancelled.",
  not_started_here: "Sign in expired. Try again.",
  account_not_linked: "This email already has an account. Sign in with a code or password.",
};

export interface NativeSignInRecord {
  provider: SocialProvider;
  verifier: string;
}

function hex(bytes: Uint8Array): string {
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/** 32 random bytes as 64 lower-case hex digits. */
export function makeVerifier(): string {
  return hex(crypto.getRandomValues(new Uint8Array(32)));
}

/** SHA-256 of the verifier's text, as lower-case hex. */
export async function challengeFor(verifier: string): Promise<string> {
  return hex(new Uint8Array(await crypto.subtle.digest("SHA-256", new TextEncoder().encode(verifier))));
}

/** Reads and removes the stored record: a link back into the app can complete only once. */
export function takeNativeSignInRecord(): NativeSignInRecord | null {
  try {
    const stored = localStorage.getItem(NATIVE_SIGN_IN_KEY);
    localStorage.removeItem(NATIVE_SIGN_IN_KEY);
    const record = stored ? (JSON.parse(stored) as Partial<NativeSignInRecord>) : null;
    if (!record || typeof record.verifier !== "string" || (record.provider !== "google" && record.provider !== "apple")) return null;
    return { provider: record.provider, verifier: record.verifier };
  } catch {
    return null;
  }
}

export async function startNativeSignIn(provider: SocialProvider): Promise<void> {
  const verifier = makeVerifier();
  const challenge = await challengeFor(verifier);
  localStorage.setItem(NATIVE_SIGN_IN_KEY, JSON.stringify({ provider, verifier } satisfies NativeSignInRecord));
  const query = new URLSearchParams({ provider, challenge });
  await openExternalUrl(`${authBaseUrl()}/api/auth/native-sign-in/start?${query}`);
}

// An error that arrives before the sign-in screen is mounted waits here for it.
let pendingError: string | null = null;
const errorListeners = new Set<(message: string) => void>();

function announceError(message: string): void {
  if (errorListeners.size === 0) pendingError = message;
  for (const listener of [...errorListeners]) listener(message);
}

/** The sign-in screen hears native sign-in errors here, including one that came before it. */
export function onNativeSignInError(listener: (message: string) => void): () => void {
  errorListeners.add(listener);
  if (pendingError !== null) {
    const message = pendingError;
    pendingError = null;
    listener(message);
  }
  return () => errorListeners.delete(listener);
}

/**
 * Completes a sign-in from the link back into the app ("velto://open/sign-in?code=…" or
 * "?error=…"). Resolves to the error text shown, or null once signed in.
 */
export async function finishNativeSignIn(params: URLSearchParams): Promise<string | null> {
  const record = takeNativeSignInRecord();
  const code = params.get("code");
  if (!record || !code) {
    const message = ERROR_TEXTS[params.get("error") ?? ""] ?? SIGN_IN_FAILED;
    announceError(message);
    return message;
  }
  const reply = await callAuth("/native-sign-in/exchange", { code, verifier: record.verifier });
  if (reply.error) {
    const message = friendlyErrorMessage(reply.error, SIGN_IN_FAILED);
    announceError(message);
    return message;
  }
  await refetchSession();
  track("signed_in", { method: record.provider });
  rememberSignInMethod(record.provider);
  return null;
}
