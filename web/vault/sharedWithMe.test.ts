import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { resetVaultAccessToken } from "../platform/http/accessToken";
import { fakeFetch, json, jwt } from "../platform/testing/fakeFetch";
import { loadSharedWithMe } from "./sharedWithMe";

const token = jwt({ exp: 4_102_444_800 });
beforeEach(() => resetVaultAccessToken());
afterEach(() => resetVaultAccessToken());

describe("Shared with me", () => {
  it("merges item shares and grants, prefers the item read's sharer, falls back on a failed read, newest first", async () => {
    const fake = fakeFetch((call) => {
      const path = new URL(call.url).pathname;
      if (path === "/api/auth/vault-token") return json({ token });
      if (path === "/v1/vault/shared-with-me")
        return json({
          success: true,
          data: [
            { id: "s1", item_id: "01HZXAAAAAAAAAAAAAAAAAAAAA", shared_by: "u1", shared_by_email: "old@x.io", shared_by_name: null, permissions: "read", created_at: "2026-03-01T10:00:00Z" },
            { id: "s2", item_id: "01HZXBBBBBBBBBBBBBBBBBBBBB", shared_by: "u2", shared_by_email: "b@x.io", shared_by_name: "Bo", permissions: "read", created_at: "2026-03-03T10:00:00Z" },
          ],
        });
      if (path === "/v1/vault/shared-with-me/s1/item")
        return json({ success: true, data: { item: { name: "plan.md", kind: "note", payload: "" }, share: { shared_by_email: "ana@x.io", shared_by_name: "Ana" } } });
      if (path === "/v1/vault/shared-with-me/s2/item") return json({ success: false, error: { message: "gone" } }, 404);
      if (path === "/v1/data/grants/received")
        return json({
          success: true,
          data: [
            { share: { id: "g1", resource_id: "r1", shared_by: "u3", shared_by_email: "c@x.io", shared_by_name: "Cy", permissions: "read", created_at: "2026-03-02T10:00:00Z" }, item_name: "receipt.pdf", category: "financial" },
            // The same share id twice: the first row stays.
            { share: { id: "g1", resource_id: "r1", shared_by: "u3", permissions: "read", created_at: "2026-03-09T10:00:00Z" }, item_name: "dup", category: "" },
          ],
        });
      return json({ success: false }, 404);
    });
    const rows = await loadSharedWithMe();
    expect(rows.map((row) => [row.shareId, row.title, row.source, row.category, row.sharedByEmail, row.sharedByName])).toEqual([
      ["s2", "01HZXBBBBBBB", "item", "", "b@x.io", "Bo"],
      ["g1", "receipt.pdf", "grant", "financial", "c@x.io", "Cy"],
      ["s1", "plan.md", "item", "", "ana@x.io", "Ana"],
    ]);
    expect(fake.callsTo("/v1/vault/shared-with-me")).toHaveLength(1);
  });
});
