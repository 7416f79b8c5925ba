// Acting on many checked items: each item is one call, so a failure part-way leaves every item
// either done or untouched, and the words say which.
import { QueryClient } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetVaultAccessToken } from "../../platform/http/accessToken";
import { fakeFetch, json, jwt, noContent } from "../../platform/testing/fakeFetch";
import { vaultKeys } from "../vaultKeys";
import type { VaultItemsResult, VaultItemView } from "../types";
import { moveMany, moveManySummary, removeMany, removeManyFailure } from "./manyItems";

const item = (id: string): VaultItemView => ({
  id,
  title: `${id}.pdf`,
  meta: "",
  kind: "file",
  tags: [],
  category: "personal",
  folderId: null,
  updatedAt: "2026-01-01T00:00:00Z",
  contextError: null,
});
const ids = (n: number) => Array.from({ length: n }, (_, i) => `i${i}`);

beforeEach(() => resetVaultAccessToken());
afterEach(() => vi.unstubAllGlobals());

/** A service that answers the first `served` item calls and then is gone. */
function serviceGoingAway(served: number, pathPart: string) {
  let answered = 0;
  return fakeFetch((call) => {
    const path = new URL(call.url).pathname;
    if (path === "/api/auth/vault-token") return json({ token: jwt({ exp: 4_102_444_800 }) });
    if (path.includes(pathPart)) {
      if (answered++ >= served) throw new TypeError("Failed to fetch");
      return call.init.method === "DELETE" ? noContent() : json({ success: true, data: {} });
    }
    // The reloads after the change.
    return json({ success: true, data: { items: [], total_pages: 1 } });
  });
}

describe("moving many items", () => {
  it("says what was moved and what stayed when the service goes away part-way", async () => {
    const fake = serviceGoingAway(30, "/placement");
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    const result = await moveMany(client, "p1", ids(50), "folder-1");
    expect(fake.calls.filter((call) => call.url.includes("/placement"))).toHaveLength(50);
    expect(result.done).toHaveLength(30);
    expect(result.failed).toEqual(ids(50).slice(30));
    expect(moveManySummary(result, "Cannot reach your saved items. Check your connection and try again.")).toBe(
      "Moved 30 of 50 files; 20 stayed where they were. Cannot reach your saved items. Check your connection and try again.",
    );
  });

  it.each([
    [{ done: ["a", "b"], failed: [], error: null }, "Moved 2 files."],
    [{ done: ["a"], failed: [], error: null }, "Moved 1 file."],
    [{ done: [], failed: ["a"], error: new Error("x") }, "Could not move the file. Try again."],
    [{ done: [], failed: ["a", "b"], error: new Error("x") }, "Could not move the 2 files. Try again."],
  ])("%#: %s", (result, text) => {
    expect(moveManySummary(result, "Try again.")).toBe(text);
  });
});

describe("removing many items", () => {
  function cachedClient(n: number) {
    const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
    client.setQueryData<VaultItemsResult>(vaultKeys.items("p1"), { items: ids(n).map(item), hasActiveContextJobs: false });
    return client;
  }
  const listed = (client: QueryClient) => client.getQueryData<VaultItemsResult>(vaultKeys.items("p1"))?.items.map((i) => i.id);

  it("puts the list back and keeps the failed ones when some deletions fail", async () => {
    serviceGoingAway(2, "/v1/vault/items/");
    const client = cachedClient(4);
    const result = await removeMany(client, "p1", ["i0", "i1", "i2"]);
    expect(result.failed).toEqual(["i2"]);
    expect(removeManyFailure(result, 3)).toBe("1 of 3 files could not be removed.");
    // Nothing watches the list here, so nothing reloads it: what shows is the list put back.
    expect(listed(client)).toEqual(["i0", "i1", "i2", "i3"]);
  });

  it("takes the items off the list at once when all go", async () => {
    serviceGoingAway(10, "/v1/vault/items/");
    const client = cachedClient(4);
    const pending = removeMany(client, "p1", ["i0", "i2"]);
    await vi.waitFor(() => expect(listed(client)).toEqual(["i1", "i3"]));
    expect((await pending).failed).toEqual([]);
  });
});
