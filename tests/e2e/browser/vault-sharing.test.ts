// Sharing through the Vault layer between two real accounts: one item shared by e-mail and
// read on the other side, and grants by tag, where only a dynamic one takes in items added
// after it was made.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { openVaultPage, serveVaultLayer, type VaultLayerServer } from "./vaultPage";

let service: Service;
let browser: Browser;
let owner: Page;
let recipient: Page;
let ownerAccount: Account;
let recipientAccount: Account;
let recipientId: string;
let layer: VaultLayerServer;
beforeAll(async () => {
  [service, browser] = await Promise.all([startService(), launchChromium()]);
  [layer, ownerAccount, recipientAccount] = await Promise.all([
    serveVaultLayer(service),
    createVerifiedAccount(service, newAccount("owner")),
    createVerifiedAccount(service, newAccount("recipient")),
  ]);
  ({ page: owner } = await openVaultPage(browser, layer, ownerAccount));
  ({ page: recipient, userId: recipientId } = await openVaultPage(browser, layer, recipientAccount));
});
afterAll(async () => {
  await browser?.close();
  await layer?.close();
  await service?.stop();
});

/** Uploads a small text file on `page` and returns the new item's id. */
function uploadText(page: Page, name: string, text: string): Promise<string> {
  return page.evaluate(
    async ({ name, text }) => (await window.vault.uploadVaultFileReturningItem(new File([text], name, { type: "text/plain" }))).id,
    { name, text },
  );
}

describe("sharing one item", () => {
  test("a note shared by e-mail address is listed and readable on the other account", async () => {
    const text = "Door code 4711\nPlants: water Tuesdays";
    await owner.evaluate(
      async ({ email, text }) => {
        const { vault } = window;
        const note = await vault.createItem({ name: "House notes", kind: "note", text });
        await vault.createItemShare(note!.id, await vault.resolveRecipient(`  ${email} `));
      },
      { email: recipientAccount.email, text },
    );
    const seen = await recipient.evaluate(async () => {
      const { vault } = window;
      const rows = await vault.loadSharedWithMe();
      const row = rows.find((candidate) => candidate.title === "House notes");
      const read = row ? await vault.readSharedItem(row.shareId) : null;
      return { row, text: read ? vault.sharedItemText(read.item) : null };
    });
    expect(seen.row).toMatchObject({ source: "item", sharedByEmail: ownerAccount.email, category: "" });
    expect(seen.text).toBe(text);
  });

  test("an unknown address is refused in the product's words", async () => {
    const error = await owner.evaluate(() =>
      window.vault.resolveRecipient("nobody-here@example.com").then(
        () => null,
        (caught: Error) => caught.message,
      ),
    );
    expect(error).toBe("No Velto account found for that email.");
  });
});

describe("sharing by tag", () => {
  test("a dynamic grant takes in an item added later; a static one does not", async () => {
    await uploadText(owner, "invoice-january.txt", "January: 120 EUR");
    await uploadText(owner, "receipt-january.txt", "Paid, thanks");
    const grants = await owner.evaluate(async (recipientId) => {
      const { vault } = window;
      const dynamic = await vault.shareByScope(vault.client, "profile", [recipientId], { by: "tags", tags: ["invoice"] }, true);
      const fixed = await vault.shareByScope(vault.client, "profile", [recipientId], { by: "tags", tags: ["receipt"] }, false);
      return { dynamic: dynamic[0].sharedItems, fixed: fixed[0].sharedItems };
    }, recipientId);
    expect(grants).toEqual({ dynamic: 1, fixed: 1 });

    await uploadText(owner, "invoice-february.txt", "February: 95 EUR");
    await uploadText(owner, "receipt-february.txt", "Paid again");
    // The later invoice waits as a pending share until the owner's client completes it.
    const run = await owner.evaluate(() => window.vault.createPendingShareWorker().run());
    expect(run).toEqual({ completed: 1, remaining: 0 });

    const received = await recipient.evaluate(async () => {
      const { vault } = window;
      const rows = (await vault.loadSharedWithMe()).filter((row) => row.source === "grant");
      const february = rows.find((row) => row.title === "invoice-february.txt");
      const read = february ? await vault.readGrantedItem(february.shareId) : null;
      return { titles: rows.map((row) => row.title).sort(), text: read ? vault.sharedItemText(read.item) : null };
    });
    expect(received.titles).toEqual(["invoice-february.txt", "invoice-january.txt", "receipt-january.txt"]);
    expect(received.text).toBe("February: 95 EUR");
  });
});
