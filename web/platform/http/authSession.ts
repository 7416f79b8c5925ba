// The sign-in API's own credentials. In a browser its cookies do the work; inside the desktop
// shell cookies do not persist on the application scheme, so the API hands over a session
// bearer in a reply header and the client keeps it in local storage. A pending second-factor
// token (between password and code) lives in memory only.
import { isDesktopShell } from "../shell/native";

export const SESSION_TOKEN_KEY = "velto.auth.session-token";

let pendingTwoFactorToken: string | null = null;
const sessionListeners = new Set<() => void>();

export function readSessionToken(): string | null {
  try {
    return localStorage.getItem(SESSION_TOKEN_KEY) || null;
  } catch {
    return null;
  }
}

function storeSessionToken(token: string): void {
  try {
    if (token) localStorage.setItem(SESSION_TOKEN_KEY, token);
    else localStorage.removeItem(SESSION_TOKEN_KEY);
  } catch {
    // Storage blocked: the session lasts as long as the page, which is all we can offer.
  }
}

export function clearSessionToken(): void {
  storeSessionToken("");
}

/** Calls `listener` whenever the sign-in API hands over a new session; returns an unsubscribe. */
export function onSessionChanged(listener: () => void): () => void {
  sessionListeners.add(listener);
  return () => sessionListeners.delete(listener);
}

/** Options for a sign-in API request to `url`: cookies, plus the shell's bearer tokens. */
export function authRequestOptions(init: RequestInit = {}, url = ""): RequestInit {
  const headers = new Headers(init.headers);
  if (isDesktopShell()) {
    const session = readSessionToken();
    if (session) headers.set("Authorization", `Bearer ${session}`);
  }
  if (pendingTwoFactorToken && url.includes("/two-factor/")) {
    headers.set("x-auth-two-factor", pendingTwoFactorToken);
  }
  return { ...init, headers, credentials: "include" };
}

/** Reads the credential headers of a sign-in API reply (desktop shell only). */
export function applyAuthReplyHeaders(response: Response): void {
  if (!isDesktopShell()) return;
  const twoFactor = response.headers.get("set-auth-two-factor");
  if (twoFactor !== null) {
    pendingTwoFactorToken = twoFactor || null;
    return;
  }
  const session = response.headers.get("set-auth-token");
  if (session === null) return;
  pendingTwoFactorToken = null;
  // Store before notifying so listeners that re-read the session already see the new one.
  storeSessionToken(session);
  for (const listener of [...sessionListeners]) listener();
}
