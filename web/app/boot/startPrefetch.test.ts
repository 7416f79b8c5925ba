import { QueryClient } from "@tanstack/react-query";
import { afterEach, describe, expect, it } from "vitest";
import { fakeFetch, json, jwt } from "../../platform/testing/fakeFetch";
import { resetVaultAccessToken } from "../../platform/http/accessToken";
import { prefetchStartData } from "./startPrefetch";

const PROFILES = {
  profiles: [
    { id: "p_default", name: "Personal", isDefault: true, onboardingCompletedAt: null },
    { id: "p_work", name: "Work", isDefault: false, onboardingCompletedAt: null },
  ],
  activeProfileId: "p_work",
};

function service(profiles: () => Response) {
  return fakeFetch(({ url }) => {
    const path = new URL(url).pathname;
    if (path === "/api/auth/profiles") return profiles();
    if (path === "/api/auth/vault-token") return json({ token: jwt({ exp: Date.now() / 1000 + 3600 }) });
    if (path === "/api/agent/config") return json({ success: true, data: { model: "m" } });
    return json({}, 404);
  });
}

const client = () => new QueryClient({ defaultOptions: { queries: { retry: false } } });

afterEach(() => resetVaultAccessToken());

describe("prefetchStartData", () => {
  it("reads the profiles, then the agent configuration of the active one", async () => {
    const fetches = service(() => json(PROFILES));
    const queries = client();
    await prefetchStartData(queries, () => true);
    expect(queries.getQueryData(["profiles", "list"])).toEqual(PROFILES);
    expect(queries.getQueryData(["agent-config", "p_work"])).toEqual({ model: "m" });
    expect(fetches.callsTo("/api/agent/config")).toHaveLength(1);
  });

  it("asks nothing on a device that has never signed in", async () => {
    const fetches = service(() => json(PROFILES));
    await prefetchStartData(client(), () => false);
    expect(fetches.calls).toHaveLength(0);
  });

  it.each([
    ["the profile list is refused", () => json({ message: "Unauthorized" }, 401)],
    ["the account has no profiles", () => json({ profiles: [], activeProfileId: null })],
  ])("stays quiet and skips the configuration when %s", async (_, profiles) => {
    const fetches = service(profiles);
    await expect(prefetchStartData(client(), () => true)).resolves.toBeUndefined();
    expect(fetches.callsTo("/api/agent/config")).toHaveLength(0);
  });
});
