// The vault access token: a short-lived JWT that authorises every call to the service and
// agent APIs. One refresh runs at a time and every caller shares it; a generation counter
// makes a refresh that a reset overtook harmless for the cache.
import { authRequestOptions } from "./authSession";
import { authBaseUrl } from "../endpoints";
import { isJwt, jwtExpiresAt } from "./jwt";

const EXPIRY_MARGIN_MS = 3 * 60_000;
const LIFETIME_WITHOUT_EXP_MS = 15 * 60_000;
export const SESSION_EXPIRED = "Session expired. Sign in again.";
export const TOKEN_UNAVAILABLE = "Could not get vault access token. Sign in again.";

let cached: { token: string; expiresAt: number } | null = null;
let refreshing: Promise<string> | null = null;
let generation = 0;

export function resetVaultAccessToken(): void {
  cached = null;
  refreshing = null;
  generation++;
}

async function fetchToken(): Promise<string> {
  const url = `${authBaseUrl()}/api/auth/vault-token`;
  const response = await fetch(url, authRequestOptions({ method: "GET" }, url));
  if (response.status === 401) {
    resetVaultAccessToken();
    throw new Error(SESSION_EXPIRED);
  }
  if (!response.ok) throw new Error(TOKEN_UNAVAILABLE);
  const body = await response.json().catch(() => null);
  if (!isJwt(body?.token)) {
    const reason = typeof body?.error === "string" && body.error.trim() ? body.error : TOKEN_UNAVAILABLE;
    throw new Error(reason);
  }
  return body.token;
}

function startRefresh(): Promise<string> {
  const startedIn = generation;
  const refresh = fetchToken().then((token) => {
    if (generation === startedIn) {
      cached = { token, expiresAt: jwtExpiresAt(token) ?? Date.now() + LIFETIME_WITHOUT_EXP_MS };
    }
    return token;
  });
  refreshing = refresh;
  const forget = () => {
    if (refreshing === refresh) refreshing = null;
  };
  refresh.then(forget, forget);
  return refresh;
}

export function getVaultAccessToken(options: { force?: boolean } = {}): Promise<string> {
  if (!options.force && cached && isJwt(cached.token) && cached.expiresAt - Date.now() > EXPIRY_MARGIN_MS) {
    return Promise.resolve(cached.token);
  }
  return refreshing ?? startRefresh();
}
