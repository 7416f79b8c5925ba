// The item list reads itself again every 5 s while the service still indexes something, and
// stops once everything is settled or a read failed.
import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, expect, it, vi } from "vitest";
import { resetVaultAccessToken } from "../platform/http/accessToken";
import { ProfileContext, type ProfileContextValue } from "../account/profiles/profileContext";
import { fakeFetch, json, jwt } from "../platform/testing/fakeFetch";
import { useVaultItems } from "./useVaultItems";

beforeEach(() => {
  resetVaultAccessToken();
  vi.useFakeTimers({ shouldAdvanceTime: false });
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function render(jobReplies: Array<"processing" | "done" | "fail">) {
  let reads = 0;
  const fake = fakeFetch((call) => {
    const path = new URL(call.url).pathname;
    if (path === "/api/auth/vault-token") return json({ token: jwt({ exp: 4_102_444_800 }) });
    if (path === "/v1/vault/items") {
      return json({ success: true, data: { items: [{ id: "i1", name: "a.pdf", kind: "file", updated_at: "2026-01-01T00:00:00Z" }], total_pages: 1 } });
    }
    const reply = jobReplies[Math.min(reads++, jobReplies.length - 1)];
    if (reply === "fail") return json({ success: false }, 500);
    return json({ success: true, data: [{ source_id: "i1", status: reply }] });
  });
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  const wrapper = ({ children }: { children?: ReactNode }) => (
    <QueryClientProvider client={client}>
      <ProfileContext.Provider value={{ activeProfileId: "p1" } as ProfileContextValue}>{children}</ProfileContext.Provider>
    </QueryClientProvider>
  );
  const hook = renderHook(() => useVaultItems(true), { wrapper });
  return { hook, statusReads: () => fake.callsTo("/v1/context/jobs").length };
}

/** Lets the timers run, then the replies they caused finish arriving. */
async function advance(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
  for (let i = 0; i < 5; i++) await act(() => vi.advanceTimersByTimeAsync(1));
}
const settle = () => advance(0);

it("reads again every 5 s while an item is processing, then stops", async () => {
  const { hook, statusReads } = render(["processing", "processing", "done"]);
  await settle();
  expect(hook.result.current.hasActiveContextJobs).toBe(true);
  await advance(5_000);
  expect(statusReads()).toBe(2);
  await advance(5_000);
  expect(statusReads()).toBe(3);
  expect(hook.result.current.items[0].contextStatus).toBe("indexed");
  await advance(20_000);
  expect(statusReads()).toBe(3);
});

it("stops reading again after a failed read", async () => {
  const { hook, statusReads } = render(["processing", "fail"]);
  await settle();
  await advance(5_000);
  expect(statusReads()).toBe(2);
  expect(hook.result.current.isError).toBe(true);
  await advance(20_000);
  expect(statusReads()).toBe(2);
});
