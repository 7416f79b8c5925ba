import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { cleanup, render, screen, waitFor, within } from "@testing-library/react";
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeFetch, json, jwt } from "../../platform/testing/fakeFetch";
import type { Profile } from "../../account/profiles/types";
import type { FrameUser } from "./types";

const done: Profile = { id: "p1", name: "Personal", isDefault: true, onboardingCompletedAt: "2026-01-01T00:00:00Z" };
const fresh: Profile = { ...done, onboardingCompletedAt: null };
const user: FrameUser = { id: "u1", email: "ada@example.com", name: "Ada", role: "user" };

// The service's lists for the navigation, by path; anything else is not there.
function serveLists(lists: Record<string, unknown>) {
  return fakeFetch((call) => {
    const url = new URL(call.url);
    if (url.pathname === "/api/auth/vault-token") return json({ token: jwt({ profile: "p1", exp: Date.now() / 1000 + 900 }) });
    const body = lists[url.pathname + url.search] ?? lists[url.pathname];
    return body === undefined ? json({ success: false, error: { message: "Not found" } }, 404) : json({ success: true, data: body });
  });
}

/**
 * The frame's modules read the start address when they load, so each case loads them afresh
 * after setting the address it opens with.
 */
async function mountFrame({ hash = "", profile = done, frameUser = user } = {}) {
  window.history.replaceState(null, "", `/${hash}`);
  vi.resetModules();
  const [{ AppFrame }, { ProfileContext }, { useAppStore }, { ThemeProvider }] = await Promise.all([
    import("./AppFrame"),
    import("../../account/profiles/profileContext"),
    import("../../navigation/appStore"),
    import("../../ui"),
  ]);
  const profiles = {
    profiles: [profile],
    activeProfile: profile,
    activeProfileId: profile.id,
    profileEpoch: 0,
    isLoading: false,
    isSwitchingProfile: false,
    error: null,
    completeOnboarding: vi.fn(async () => undefined),
  } as unknown as import("../../account/profiles/profileContext").ProfileContextValue;
  const queryClient = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  render(
    <QueryClientProvider client={queryClient}>
      <ThemeProvider>
        <ProfileContext.Provider value={profiles}>
          <AppFrame user={frameUser} />
        </ProfileContext.Provider>
      </ThemeProvider>
    </QueryClientProvider>,
  );
  return { useAppStore };
}

// Transforming the frame's module graph (and the home screen it opens on) takes a while the
// first time; do it before any case.
beforeAll(() => Promise.all([import("./AppFrame"), import("../../chat/home/HomePage")]), 60_000);
beforeEach(() => localStorage.clear());
afterEach(() => {
  cleanup();
  window.history.replaceState(null, "", "/");
});

describe("AppFrame navigation", () => {
  it("shows the optional entries and the waiting counts the active profile's lists give", async () => {
    localStorage.setItem("velto:workflows-enabled", "true");
    serveLists({
      "/v1/agent/workflows/pages": [{ id: "w9", slug: "budget", label: "Budget", ui: { label: "Budget" } }],
      "/v1/agent/tasks": { page: { items: [], total: 3 }, counts: { needs_you: 3, waiting: 1, working: 0 } },
      "/v1/agent/contacts/requests": { items: [{}, {}], total: 2, total_pages: 1 },
      "/v1/agent/runs": { runs: [{ id: "r1", status: "suspended" }] },
    });
    await mountFrame({ hash: "#/tasks" });
    const nav = screen.getByRole("navigation", { name: "Main" });
    await within(nav).findByText("3 waiting");
    await within(nav).findByText("2 waiting");
    await within(nav).findByText("1 waiting");
    // Each badge reads as its number followed by its spoken words.
    const entries = within(nav)
      .getAllByRole("listitem")
      .map((item) => item.textContent);
    expect(entries).toEqual(["Velto", "Tasks33 waiting", "People22 waiting", "Pages", "Workflows11 waiting"]);
    expect(within(nav).getByRole("button", { name: /^Tasks/ }).getAttribute("aria-current")).toBe("page");
  });

  it("leaves the optional entries out, and shows no badge, when the lists are empty or missing", async () => {
    serveLists({ "/v1/agent/workflows/pages": [], "/v1/agent/workflows": [] });
    await mountFrame({ hash: "#/people" });
    const nav = screen.getByRole("navigation", { name: "Main" });
    await waitFor(() => expect(within(nav).queryByText(/waiting/)).toBeNull());
    expect(within(nav).queryByRole("button", { name: "Pages" })).toBeNull();
    expect(within(nav).queryByRole("button", { name: "Workflows" })).toBeNull();
  });

  it("offers Pages to staff without page sources", async () => {
    serveLists({ "/v1/agent/workflows/pages": [] });
    await mountFrame({ hash: "#/tasks", frameUser: { ...user, role: "support" } });
    await within(screen.getByRole("navigation", { name: "Main" })).findByRole("button", { name: "Pages" });
  });
});

describe("AppFrame onboarding gate", () => {
  it.each([
    { name: "a new profile opened at the start address", hash: "", profile: fresh, onboarding: true },
    { name: "a new profile opened at #/", hash: "#/", profile: fresh, onboarding: true },
    { name: "a new profile opened on a screen's address", hash: "#/tasks", profile: fresh, onboarding: false },
    { name: "a profile that finished onboarding", hash: "", profile: done, onboarding: false },
  ])("$name: onboarding shown $onboarding", async ({ hash, profile, onboarding }) => {
    serveLists({});
    await mountFrame({ hash, profile });
    // The screen has loaded: home greets, the board shows its title.
    await waitFor(
      () => expect(screen.queryByText(/^(Up late|Good (morning|afternoon|evening))/) ?? screen.queryByRole("heading", { name: "Tasks" })).not.toBeNull(),
      { timeout: 10_000 },
    );
    expect(screen.queryByRole("button", { name: "Skip for now" }) !== null).toBe(onboarding);
    expect(screen.queryByRole("navigation", { name: "Main" }) !== null).toBe(!onboarding);
  }, 20_000);
});
