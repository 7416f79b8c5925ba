// Loading the whole list: how many pages are read, how statuses are asked for, and how a
// job's state shows on its item.
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { resetVaultAccessToken } from "../platform/http/accessToken";
import { fakeFetch, json, jwt, type FetchCall } from "../platform/testing/fakeFetch";
import { loadAllItems } from "./loadAllItems";
import { searchMentionItems } from "./mentionSearch";
import type { ContextJobRecord, VaultItemRecord } from "./types";

const token = jwt({ exp: 4_102_444_800 });
beforeEach(() => resetVaultAccessToken());
afterEach(() => resetVaultAccessToken());

const record = (n: number): VaultItemRecord => ({ id: `item-${n}`, name: `n${n}.txt`, kind: "file", updated_at: "2026-01-01T00:00:00Z" });
const pageOf = (page: number, size: number) => Array.from({ length: size }, (_, i) => record((page - 1) * 100 + i));

function serve(items: (page: number) => { items: VaultItemRecord[]; total_pages?: number }, jobs: (ids: string[]) => ContextJobRecord[] | Response = () => []) {
  return fakeFetch((call: FetchCall) => {
    const url = new URL(call.url);
    if (url.pathname === "/api/auth/vault-token") return json({ token });
    if (url.pathname === "/v1/vault/items") return json({ success: true, data: items(Number(url.searchParams.get("page"))) });
    if (url.pathname === "/v1/context/jobs") {
      const reply = jobs(url.searchParams.get("source_ids")!.split(","));
      return reply instanceof Response ? reply : json({ success: true, data: reply });
    }
    return json({ success: false }, 404);
  });
}

describe("loading every item", () => {
  it.each<[string, (page: number) => { items: VaultItemRecord[]; total_pages?: number }, number, number]>([
    ["exactly 100 items on the only page", (page) => ({ items: pageOf(page, 100), total_pages: 1 }), 1, 100],
    ["stops at an empty page", (page) => ({ items: page < 3 ? pageOf(page, 100) : [] }), 3, 200],
    ["stops at total_pages", (page) => ({ items: pageOf(page, page === 2 ? 30 : 100), total_pages: 2 }), 2, 130],
    ["never reads more than 50 pages", (page) => ({ items: pageOf(page, 100), total_pages: 80 }), 50, 5000],
  ])("%s", async (_name, items, requests, count) => {
    const fake = serve(items);
    const result = await loadAllItems();
    const pages = fake.callsTo("/v1/vault/items");
    expect(pages).toHaveLength(requests);
    expect(result.items).toHaveLength(count);
    const query = new URL(pages[0].url).searchParams;
    expect(Object.fromEntries(query)).toEqual({ page: "1", per_page: "100", include_credentials: "true" });
  });

  it("asks for statuses 100 ids at a time, all at once, and joins them to their items", async () => {
    const asked: string[][] = [];
    let answered = false;
    fakeFetch(async (call) => {
      const url = new URL(call.url);
      if (url.pathname === "/api/auth/vault-token") return json({ token });
      if (url.pathname === "/v1/vault/items") {
        const page = Number(url.searchParams.get("page"));
        return json({ success: true, data: { items: pageOf(page, page === 3 ? 50 : 100), total_pages: 3 } });
      }
      const ids = url.searchParams.get("source_ids")!.split(",");
      expect(url.searchParams.get("per_page")).toBe(String(ids.length));
      expect(url.searchParams.get("source_type")).toBe("vault_item");
      // Every status request is out before the first one is answered.
      expect(answered).toBe(false);
      asked.push(ids);
      await new Promise((resolve) => setTimeout(resolve, 0));
      answered = true;
      return json({ success: true, data: ids.includes("item-0") ? [{ source_id: "item-0", status: "processing" }] : [] });
    });
    const result = await loadAllItems();
    expect(asked.map((ids) => ids.length)).toEqual([100, 100, 50]);
    expect(result.items[0].contextStatus).toBe("processing");
    expect(result.items[1].contextStatus).toBeUndefined();
    expect(result.hasActiveContextJobs).toBe(true);
  });

  it("fails as a whole when a status request fails", async () => {
    serve(
      (page) => ({ items: pageOf(page, 10), total_pages: 1 }),
      () => json({ success: false }, 500),
    );
    await expect(loadAllItems()).rejects.toThrow("Could not load context job status.");
  });

  it("shows each job state on its item", async () => {
    const states: ContextJobRecord[] = [
      { source_id: "item-0", status: "done" },
      { source_id: "item-1", status: "failed", error_message: "background ingestion is off for this profile" },
      { source_id: "item-2", status: "failed", error_message: "Unreadable PDF" },
      { source_id: "item-3", status: "pending" },
      { source_id: "item-4", status: "processing" },
    ];
    serve(() => ({ items: [0, 1, 2, 3, 4, 5].map(record), total_pages: 1 }), () => states);
    const { items } = await loadAllItems();
    expect(items.map((item) => [item.contextStatus, item.contextError])).toEqual([
      ["indexed", null],
      ["skipped", null],
      ["failed", "Unreadable PDF"],
      ["processing", null],
      ["processing", null],
      [undefined, null],
    ]);
    expect(items[5]).toMatchObject({ category: "personal", tags: [], folderId: null });
  });
});

describe("mention search", () => {
  it.each([
    ["  tax  ", { search: "tax" }],
    ["   ", {}],
  ])("query %j", async (query, extra) => {
    const fake = serve(() => ({ items: [] }));
    await searchMentionItems(query);
    const params = Object.fromEntries(new URL(fake.callsTo("/v1/vault/items")[0].url).searchParams);
    expect(params).toEqual({ page: "1", per_page: "100", include_credentials: "true", sort_by: "updated_at", order: "desc", ...extra });
  });
});
