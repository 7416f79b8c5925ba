import { describe, expect, it } from "vitest";
import { buildFolderTree } from "../folderTree";
import type { FolderRecord, IncomingShareView, VaultItemView } from "../types";
import { groupSharers, type FolderKey } from "./folderKeys";
import { folderPath, screenView } from "./screenView";

const folder = (id: string, name: string, parent: string | null = null, position = 0): FolderRecord => ({
  id,
  name,
  parent_id: parent,
  position,
  created_at: "2026-01-01T00:00:00Z",
});
const item = (id: string, folderId: string | null, tags: string[] = []): VaultItemView => ({
  id,
  title: id,
  meta: "",
  kind: "file",
  tags,
  category: "personal",
  folderId,
  updatedAt: "2026-01-01T00:00:00Z",
  contextError: null,
});
const shared = (shareId: string, title: string, sharedByName: string): IncomingShareView => ({
  shareId,
  itemId: shareId,
  title,
  meta: "",
  createdAt: "2026-01-01T00:00:00Z",
  sharedBy: `u-${sharedByName}`,
  sharedByEmail: null,
  sharedByName,
  permissions: "read",
  source: "item",
  category: "",
});

// Work (Clients (Acme)), Home; items in each level and some unfiled; two contacts shared.
const folders = [folder("work", "Work", null, 1), folder("clients", "Clients", "work"), folder("acme", "Acme", "clients"), folder("home", "Home", null, 2)];
const items = [
  item("invoice-acme.pdf", "acme", ["invoice"]),
  item("contract.pdf", "clients"),
  item("plan.md", "work", ["planning"]),
  item("recipe.txt", "home"),
  ...Array.from({ length: 13 }, (_, i) => item(`scan-${i}.png`, null)),
];
const data = {
  items,
  tree: buildFolderTree(folders),
  sharers: groupSharers([shared("s1", "Board minutes", "zoe"), shared("s2", "Budget", "Ann"), shared("s3", "Invoice march", "Ann")]),
};

const summary = (key: FolderKey | null, search = "") => {
  const view = screenView(key, data, search);
  return {
    folders: view.folders.map((entry) => `${entry.label} ${entry.count}`),
    items: view.items?.map((entry) => entry.id) ?? null,
    shared: view.shared?.map((row) => row.title) ?? null,
  };
};

describe("what each place shows", () => {
  it.each<[string, FolderKey | null, string, ReturnType<typeof summary>]>([
    [
      "the root: Recents, user folders counting their whole sub-tree, sharers by label, Everything else",
      null,
      "",
      { folders: ["Recents 12", "Work 3", "Home 1", "Ann 2", "zoe 1", "Everything else 13"], items: null, shared: null },
    ],
    [
      "the root with a search keeps matching folders and sharers and lists matching items",
      null,
      "o",
      { folders: ["Work 3", "Home 1", "zoe 1"], items: ["invoice-acme.pdf", "contract.pdf"], shared: null },
    ],
    ["a search matches tags, ignoring case", null, "INVOICE", { folders: [], items: ["invoice-acme.pdf"], shared: null }],
    ["a folder with sub-folders and its own items", "custom:work", "", { folders: ["Clients 2"], items: ["plan.md"], shared: null }],
    ["a folder with only sub-folders shows no list", "custom:clients", "nomatch", { folders: [], items: null, shared: null }],
    ["a leaf folder searched", "custom:acme", "acme", { folders: [], items: ["invoice-acme.pdf"], shared: null }],
    ["an empty leaf still has its (empty) list", "custom:acme", "zzz", { folders: [], items: [], shared: null }],
    ["Recents: the first 12 items", "recents", "", { folders: [], items: items.slice(0, 12).map((i) => i.id), shared: null }],
    ["Recents searched: the first 12 matching", "recents", "scan-1", { folders: [], items: ["scan-1.png", "scan-10.png", "scan-11.png", "scan-12.png"], shared: null }],
    ["Everything else: items without a folder", "unsorted", "scan-12", { folders: [], items: ["scan-12.png"], shared: null }],
    ["a sharer's table, searched by title", "shared:u-Ann", "inv", { folders: [], items: null, shared: ["Invoice march"] }],
    ["a folder deleted elsewhere lists nothing of anyone's", "custom:gone", "", { folders: [], items: [], shared: null }],
  ])("%s", (_, key, search, expected) => {
    expect(summary(key, search)).toEqual(expected);
  });

  it("leaves out Recents and Everything else when there is nothing for them", () => {
    const view = screenView(null, { items: [item("a", "home")], tree: buildFolderTree(folders), sharers: [] }, "");
    expect(view.folders.map((entry) => entry.label)).toEqual(["Recents", "Work", "Home"]);
    expect(screenView(null, { items: [], tree: [], sharers: [] }, "").folders).toEqual([]);
  });

  it("walks a folder's path from the top, and survives a loop in the parents", () => {
    expect(folderPath(folders, "acme").map((f) => f.name)).toEqual(["Work", "Clients", "Acme"]);
    const loop = [folder("a", "A", "b"), folder("b", "B", "a")];
    expect(folderPath(loop, "a").map((f) => f.name)).toEqual(["B", "A"]);
  });
});
