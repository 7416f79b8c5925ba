// Renders a screen of this area for a profile ("p1" unless given) with a fresh query cache, answering the token
// route itself so each test only serves the contact routes it is about.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { ProfileContext, type ProfileContextValue } from "../../account/profiles/profileContext";
import { resetVaultAccessToken } from "../../platform/http/accessToken";
import { fakeFetch, json, jwt, type FetchCall } from "../../platform/testing/fakeFetch";

export function serveContacts(reply: (call: FetchCall, url: URL) => Response | Promise<Response>) {
  resetVaultAccessToken();
  return fakeFetch((call) => {
    const url = new URL(call.url);
    if (url.pathname === "/api/auth/vault-token") return json({ token: jwt({ exp: 4_102_444_800 }) });
    return reply(call, url);
  });
}

export const envelope = (data: unknown, status = 200) => json({ success: true, data }, status);

export function renderWithProfile(element: ReactElement, profileId = "p1") {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return render(
    <QueryClientProvider client={client}>
      <ProfileContext.Provider value={{ activeProfileId: profileId } as ProfileContextValue}>{element}</ProfileContext.Provider>
    </QueryClientProvider>,
  );
}
