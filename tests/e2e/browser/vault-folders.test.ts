// Folders through the Vault layer against the real service: items placed in a folder tree,
// and deleting the top folder reports how many folders and items went with it.
import { describe, expect, test } from "vitest";
import { vaultSuite } from "./vaultPage";

const suite = vaultSuite();

describe("folders", () => {
  test("deleting a folder removes its sub-folders and every item filed in them, and says how many", async () => {
    const outcome = await suite.page.evaluate(async () => {
      const { vault } = window;
      const upload = (name: string) => vault.uploadVaultFileReturningItem(new File([name], name, { type: "text/plain" }));
      const top = (await vault.createFolder("Projects", null))!;
      const inner = (await vault.createFolder("Archive", top.id))!;
      const keep = (await vault.createFolder("Keep", null))!;
      const [a, b, c, d] = await Promise.all(["a.txt", "b.txt", "c.txt", "d.txt"].map(upload));
      await vault.placeItem(a.id, top.id);
      await vault.placeItem(b.id, top.id);
      await vault.placeItem(c.id, inner.id);
      await vault.placeItem(d.id, keep.id);
      const placed = (await vault.loadAllItems()).items.find((view) => view.id === c.id)?.folderId;
      const counts = await vault.deleteFolder(top.id);
      const folders = (await vault.listAllFolders()).map((folder) => folder.name);
      const items = (await vault.loadAllItems()).items.map((view) => view.title);
      return { placedIn: placed === inner.id, counts, folders, items };
    });
    expect(outcome.placedIn).toBe(true);
    expect(outcome.counts).toEqual({ deletedFolders: 2, deletedItems: 3 });
    expect(outcome.folders).toEqual(["Keep"]);
    expect(outcome.items).toEqual(["d.txt"]);
  });

  test("a folder cannot go under its own sub-folder", async () => {
    const error = await suite.page.evaluate(async () => {
      const { vault } = window;
      const top = (await vault.createFolder("Outer", null))!;
      const inner = (await vault.createFolder("Inner", top.id))!;
      return vault.moveFolder(top.id, inner.id).then(
        () => null,
        (caught: Error) => caught.message,
      );
    });
    expect(error).toBe("A folder cannot be moved into itself or into one of its own folders.");
  });
});
