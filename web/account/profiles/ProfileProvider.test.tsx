import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { fakeFetch, json, jwt } from "../../platform/testing/fakeFetch";
import { getVaultAccessToken } from "../../platform/http/accessToken";
import { useProfiles } from "./profileContext";
import { ProfileProvider } from "./ProfileProvider";

afterEach(cleanup);

const personal = { id: "p1", name: "Personal", isDefault: true, onboardingCompletedAt: null };
const work = { id: "p2", name: "Work", isDefault: false, onboardingCompletedAt: null };

function setup(switchReply: () => Response) {
  let active = "p1";
  const service = fakeFetch((call) => {
    const path = new URL(call.url).pathname;
    if (path === "/api/auth/profiles") return json({ profiles: [personal, work], activeProfileId: active });
    if (path === "/api/auth/profiles/switch") {
      const reply = switchReply();
      if (reply.ok) active = JSON.parse(call.init.body as string).profileId;
      return reply;
    }
    if (path === "/api/auth/vault-token") return json({ token: jwt({ profile: active, exp: Date.now() / 1000 + 900 }) });
    return json({}, 404);
  });
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  queryClient.setQueryData(["workflows", "p1", "list"], ["old"]);
  const wrapper = ({ children }: { children?: ReactNode }) => (
    <QueryClientProvider client={queryClient}>
      <ProfileProvider>{children}</ProfileProvider>
    </QueryClientProvider>
  );
  return { service, queryClient, ...renderHook(() => useProfiles(), { wrapper }) };
}

describe("ProfileProvider", () => {
  it("switches: a new access token, a new epoch, and the old profile's areas dropped", async () => {
    const { result, service, queryClient } = setup(() => json({ profile: work }));
    await waitFor(() => expect(result.current.activeProfileId).toBe("p1"));
    const tokenBefore = await getVaultAccessToken();

    await act(() => result.current.switchProfile("p2"));
    expect(result.current.activeProfileId).toBe("p2");
    expect(result.current.profileEpoch).toBe(1);
    expect(result.current.isSwitchingProfile).toBe(false);
    expect(queryClient.getQueryData(["workflows", "p1", "list"])).toBeUndefined();
    // The cached token named the old profile; the next caller gets a fresh one.
    expect(await getVaultAccessToken()).not.toBe(tokenBefore);
    expect(service.callsTo("/api/auth/vault-token")).toHaveLength(2);
  });

  it("clears the switching mark and keeps the profile when the switch fails", async () => {
    const { result } = setup(() => json({ code: "PROFILE_NOT_FOUND", message: "Profile not found." }, 404));
    await waitFor(() => expect(result.current.activeProfileId).toBe("p1"));
    let failure: unknown;
    await act(async () => {
      await result.current.switchProfile("p2").catch((error) => (failure = error));
    });
    expect((failure as Error).message).toBe("Failed to switch profile");
    expect(result.current.isSwitchingProfile).toBe(false);
    expect(result.current.activeProfileId).toBe("p1");
    expect(result.current.profileEpoch).toBe(0);
  });

  it("reports a list that cannot be read in its own words", async () => {
    fakeFetch(() => json({ message: "db locked" }, 500));
    const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const { result } = renderHook(() => useProfiles(), {
      wrapper: ({ children }) => (
        <QueryClientProvider client={queryClient}>
          <ProfileProvider>{children}</ProfileProvider>
        </QueryClientProvider>
      ),
    });
    await waitFor(() => expect(result.current.error?.message).toBe("Failed to load profiles"));
    expect(result.current.activeProfile).toBeNull();
  });
});
