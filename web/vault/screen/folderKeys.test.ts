import { describe, expect, it } from "vitest";
import type { IncomingShareView } from "../types";
import { folderKeyLabel, groupSharers, sharerKeyOf, sharerLabelOf } from "./folderKeys";

function share(over: Partial<IncomingShareView>): IncomingShareView {
  return {
    shareId: "share-1",
    itemId: "item-1",
    title: "a.pdf",
    meta: "",
    createdAt: "2026-01-01T00:00:00Z",
    sharedBy: "",
    sharedByEmail: null,
    sharedByName: null,
    permissions: "read",
    source: "item",
    category: "",
    ...over,
  };
}

describe("who shared a row", () => {
  it.each([
    ["all known", { sharedBy: "user-0123456789abcdef", sharedByEmail: "ann@example.com", sharedByName: "Ann" }, "user-0123456789abcdef", "Ann"],
    ["no name", { sharedBy: "user-0123456789abcdef", sharedByEmail: "ann@example.com" }, "user-0123456789abcdef", "ann@example.com"],
    ["only the id", { sharedBy: "user-0123456789abcdef" }, "user-0123456789abcdef", "user-0123456"],
    ["no id, an e-mail", { sharedByEmail: "bo@example.com", sharedByName: "Bo" }, "bo@example.com", "Bo"],
    ["nothing but the share", { shareId: "share-abcdefghijklmnop" }, "share-abcdefghijklmnop", "share-abcdef"],
    ["empty name counts as none", { sharedBy: "u1", sharedByName: "", sharedByEmail: "c@example.com" }, "u1", "c@example.com"],
  ])("%s", (_, fields, key, label) => {
    expect(sharerKeyOf(share(fields))).toBe(key);
    expect(sharerLabelOf(share(fields))).toBe(label);
  });

  it("groups rows per sharer and orders sharers by label regardless of case", () => {
    const sharers = groupSharers([
      share({ shareId: "s1", sharedBy: "u-zed", sharedByName: "zed" }),
      share({ shareId: "s2", sharedBy: "u-ann", sharedByName: "Ann" }),
      share({ shareId: "s3", sharedBy: "u-zed", sharedByName: "zed" }),
      share({ shareId: "s4", sharedBy: "u-bob", sharedByName: "bob" }),
    ]);
    expect(sharers.map((sharer) => [sharer.label, sharer.rows.map((row) => row.shareId)])).toEqual([
      ["Ann", ["s2"]],
      ["bob", ["s4"]],
      ["zed", ["s1", "s3"]],
    ]);
  });

  it.each([
    ["recents", "Recents"],
    ["unsorted", "Everything else"],
    ["custom:f1", "Taxes"],
    ["custom:gone", null],
    ["shared:u-ann", "Ann"],
    ["shared:u-gone", null],
  ] as const)("the open place %s is titled %s", (key, label) => {
    const folders = [{ id: "f1", name: "Taxes", parent_id: null, position: 0, created_at: "" }];
    const sharers = groupSharers([share({ sharedBy: "u-ann", sharedByName: "Ann" })]);
    expect(folderKeyLabel(key, folders, sharers)).toBe(label);
  });
});
