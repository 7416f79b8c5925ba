import { expect, it } from "vitest";
import { buildFolderTree, subtreeIds } from "./folderTree";
import type { FolderNode, FolderRecord } from "./types";

const folder = (id: string, parent_id: string | null, position: number, name = id): FolderRecord => ({
  id,
  name,
  parent_id,
  position,
  created_at: "2026-01-01T00:00:00Z",
});

const shape = (nodes: FolderNode[]): unknown => nodes.map((node) => [node.folder.id, shape(node.children)]);

it("nests folders, orders siblings by position then name, and lifts orphans to the top", () => {
  const tree = buildFolderTree([
    folder("taxes", "money", 2),
    folder("money", null, 1),
    folder("b", "money", 1, "Bills"),
    folder("a", "money", 1, "Accounts"),
    folder("orphan", "not-loaded", 0),
    folder("home", null, 1, "Home"),
  ]);
  // "home" and "money" share position 1: "Home" sorts before "money".
  expect(shape(tree)).toEqual([
    ["orphan", []],
    ["home", []],
    ["money", [["a", []], ["b", []], ["taxes", []]]],
  ]);
  expect(subtreeIds(tree[2])).toEqual(["money", "a", "b", "taxes"]);
});
