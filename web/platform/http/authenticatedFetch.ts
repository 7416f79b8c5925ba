// A request to the service API with the vault access token: repeated once with a fresh token
// after a 401, and once more after the user confirms their identity when the service asks.
import { getVaultAccessToken, resetVaultAccessToken } from "./accessToken";
import { withConfirmation } from "./confirmation";

export function withBearer(init: RequestInit, token: string): RequestInit {
  const headers = new Headers(init.headers);
  headers.set("Authorization", `Bearer ${token}`);
  return { ...init, headers };
}

export function authenticatedFetch(url: string, init: RequestInit = {}): Promise<Response> {
  const attempt = async () => {
    const response = await fetch(url, withBearer(init, await getVaultAccessToken()));
    if (response.status !== 401) return response;
    return fetch(url, withBearer(init, await getVaultAccessToken({ force: true })));
  };
  return withConfirmation(attempt, resetVaultAccessToken);
}
