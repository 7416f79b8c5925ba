// An item's life through the Vault layer against the real service: listed with its indexing
// status until the service's indexer has read it, renamed, and removed.
import { describe, expect, test } from "vitest";
import { vaultSuite } from "./vaultPage";

const suite = vaultSuite();

describe("items", () => {
  test("an upload is listed as processing, then indexed; a rename and a removal reach the service", async () => {
    const first = await suite.page.evaluate(async () => {
      const { vault } = window;
      const item = await vault.uploadVaultFileReturningItem(new File(["quarterly notes"], "notes.txt", { type: "text/plain" }));
      const listed = await vault.loadAllItems();
      return { id: item.id, listed: listed.items.find((entry) => entry.id === item.id), active: listed.hasActiveContextJobs };
    });
    expect(first.listed?.title).toBe("notes.txt");
    // The indexer runs on the service's own timer: the first listing may already see it done.
    expect(["processing", "indexed"]).toContain(first.listed?.contextStatus);

    await expect
      .poll(
        () =>
          suite.page.evaluate(async (id) => (await window.vault.loadAllItems()).items.find((entry) => entry.id === id)?.contextStatus, first.id),
        { timeout: 20_000 },
      )
      .toBe("indexed");

    const afterRename = await suite.page.evaluate(async (id) => {
      const { vault } = window;
      await vault.renameItem(vault.client, "profile", id, "Q3 notes.txt");
      return (await vault.loadAllItems()).items.find((entry) => entry.id === id)?.title;
    }, first.id);
    expect(afterRename).toBe("Q3 notes.txt");

    const afterRemoval = await suite.page.evaluate(async (id) => {
      const { vault } = window;
      await vault.removeItem(vault.client, "profile", id);
      const listed = (await vault.loadAllItems()).items.some((entry) => entry.id === id);
      const read = await vault.readItemContent(id).then(
        () => "readable",
        (error: Error) => error.message,
      );
      return { listed, read };
    }, first.id);
    expect(afterRemoval.listed).toBe(false);
    expect(afterRemoval.read).not.toBe("readable");
  });
});
