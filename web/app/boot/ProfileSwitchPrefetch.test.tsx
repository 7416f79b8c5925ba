import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { render } from "@testing-library/react";
import { expect, it, vi } from "vitest";
import { ProfileContext, type ProfileContextValue } from "../../account/profiles/profileContext";
import { ProfileSwitchPrefetch } from "./ProfileSwitchPrefetch";

const prefetchVaultForProfile = vi.hoisted(() => vi.fn(async () => undefined));
vi.mock("../../vault/queries", () => ({ prefetchVaultForProfile }));

function withActiveProfile(client: QueryClient, activeProfileId: string | null) {
  const value = { activeProfileId } as ProfileContextValue;
  return (
    <QueryClientProvider client={client}>
      <ProfileContext.Provider value={value}>
        <ProfileSwitchPrefetch />
      </ProfileContext.Provider>
    </QueryClientProvider>
  );
}

it("reads the Vault of each profile switched to, not of the one the window opened with", async () => {
  const client = new QueryClient();
  const view = render(withActiveProfile(client, null));
  view.rerender(withActiveProfile(client, "p_home"));
  view.rerender(withActiveProfile(client, "p_home"));
  view.rerender(withActiveProfile(client, "p_work"));
  view.rerender(withActiveProfile(client, null));
  view.rerender(withActiveProfile(client, "p_home"));

  await vi.waitFor(() => expect(prefetchVaultForProfile).toHaveBeenCalledTimes(1));
  expect(prefetchVaultForProfile).toHaveBeenCalledWith(client, "p_work");
  view.unmount();
});
