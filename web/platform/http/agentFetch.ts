// Calls to the agent API (conversations, commands, voice, contacts). The reply is handed back
// as it is; each caller reads the statuses it cares about.
import { getVaultAccessToken, resetVaultAccessToken } from "./accessToken";
import { withBearer } from "./authenticatedFetch";
import { agentBaseUrl } from "../endpoints";
import { isStringBody, withJsonContentType } from "./jsonContentType";

export async function agentFetch(path: string, init: RequestInit = {}): Promise<Response> {
  const url = `${agentBaseUrl()}${path}`;
  const prepared = withJsonContentType(init, isStringBody);
  const response = await fetch(url, withBearer(prepared, await getVaultAccessToken()));
  if (response.status !== 401) return response;
  resetVaultAccessToken();
  return fetch(url, withBearer(prepared, await getVaultAccessToken()));
}
