import { describe, expect, it } from "vitest";
import type { IncomingShareView } from "../../types";
import { nextSort, sharerOfRow, sortShares, type SharedSort } from "./sharedSort";

const row = (shareId: string, title: string, category = "", over: Partial<IncomingShareView> = {}): IncomingShareView => ({
  shareId,
  itemId: shareId,
  title,
  meta: "",
  createdAt: "",
  sharedBy: "user-0123456789abcdef",
  sharedByEmail: null,
  sharedByName: null,
  permissions: "read",
  source: category ? "grant" : "item",
  category,
  ...over,
});

const rows = [row("1", "budget.xlsx", "financial"), row("2", "Agenda.md"), row("3", "contract.pdf", "client-work"), row("4", "Zeta.txt", "media")];

describe("sorting the shared table", () => {
  it.each<[SharedSort | null, string[]]>([
    [null, ["1", "2", "3", "4"]],
    [{ column: "name", ascending: true }, ["2", "1", "3", "4"]],
    [{ column: "name", ascending: false }, ["4", "3", "1", "2"]],
    // "—" sorts before letters; "Client Work" is the label of "client-work".
    [{ column: "folder", ascending: true }, ["2", "3", "1", "4"]],
    [{ column: "folder", ascending: false }, ["4", "1", "3", "2"]],
  ])("%j", (sort, order) => {
    expect(sortShares(rows, sort).map((r) => r.shareId)).toEqual(order);
  });

  it("flips the direction on the same column and starts ascending on another", () => {
    expect(nextSort(null, "name")).toEqual({ column: "name", ascending: true });
    expect(nextSort({ column: "name", ascending: true }, "name")).toEqual({ column: "name", ascending: false });
    expect(nextSort({ column: "name", ascending: false }, "folder")).toEqual({ column: "folder", ascending: true });
  });

  it.each([
    [{ sharedByEmail: "ann@example.com", sharedByName: "Ann" }, "ann@example.com"],
    [{ sharedByName: "Ann" }, "Ann"],
    [{}, "user-0123456"],
  ])("the viewer names the sharer %j as %s", (over, text) => {
    expect(sharerOfRow(row("1", "a", "", over))).toBe(text);
  });
});
