// The Context screen in Chromium against the real service: files dropped on the screen are
// saved, folders are made, items move by the keyboard shortcut, a search inside a folder
// narrows it, several checked items are removed (and stay removed after a reload, so the list
// showed what the service holds), and an item opens in the viewer.
import { describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount } from "../support/account";
import { BUILT_WEB_PORT } from "../support/agent-api";
import { browserSuite } from "../support/browserSuite";
import { expectSignedIn, signInWithPassword } from "./signInApp";

const suite = browserSuite("context-screen", { width: 1280, height: 900 });

const screen = () => suite.page.locator('main[data-screen="vault"]');
const tile = (name: string) => screen().getByRole("list", { name: "Folders" }).getByRole("button", { name: new RegExp(`^${name}\\b`) });
const files = () => screen().getByRole("list", { name: "Files" });
// The row's title button is named by the file name alone ("Open …", "Select …" carry a prefix).
const fileTitles = () => files().getByRole("button", { name: /^[\w.-]+\.txt$/ }).allTextContents();

/** Drops files on the screen itself (not on the drop zone), as a file manager would. */
async function dropOnScreen(named: Record<string, string>): Promise<void> {
  const transfer = await suite.page.evaluateHandle((entries) => {
    const data = new DataTransfer();
    for (const [name, text] of entries) data.items.add(new File([text], name, { type: "text/plain" }));
    return data;
  }, Object.entries(named));
  await screen().getByRole("heading", { name: "Context", level: 1 }).dispatchEvent("drop", { dataTransfer: transfer });
}

/** Moves the keyboard selection to row `index` of a list with no folder entries above it. */
async function selectRow(index: number): Promise<void> {
  const rows = (await fileTitles()).length;
  // Right selects something, Left then walks back to (and stops at) the first row.
  await suite.page.keyboard.press("ArrowRight");
  for (let i = 0; i < rows; i++) await suite.page.keyboard.press("ArrowLeft");
  for (let i = 0; i < index; i++) await suite.page.keyboard.press("ArrowDown");
  await files().locator(`li[data-item-index="${index}"][data-selected]`).waitFor();
}

/** Opens a folder from the root, wherever the screen stands. */
async function openFolder(name: string): Promise<void> {
  await suite.page.evaluate(() => (window.location.hash = "#/saved"));
  const crumbs = screen().getByRole("navigation", { name: "Breadcrumb" });
  if (await crumbs.isVisible()) await crumbs.getByRole("button", { name: "Folders" }).click();
  await tile(name).click();
}

async function newFolder(name: string, how: "shortcut" | "button"): Promise<void> {
  if (how === "shortcut") await suite.page.keyboard.press("Control+Shift+N");
  else await screen().getByRole("button", { name: "New folder" }).click();
  const dialog = suite.page.getByRole("dialog", { name: "New folder" });
  await dialog.getByLabel("Folder name").fill(name);
  await dialog.getByRole("button", { name: "Create folder" }).click();
  await dialog.waitFor({ state: "detached" });
  await tile(name).waitFor();
}

describe("the Context screen", () => {
  test("opens at its address once signed in, empty", async () => {
    await suite.page.goto(`http://127.0.0.1:${BUILT_WEB_PORT}/`);
    await signInWithPassword(suite.page, suite.account.email, suite.account.password);
    await expectSignedIn(suite.page, suite.account.name);
    await suite.page.evaluate(() => (window.location.hash = "#/saved"));
    await screen().getByText("Nothing saved yet.").waitFor({ timeout: 15_000 });
  });

  test("files dropped on the screen are listed, and saved with Save files", async () => {
    await dropOnScreen({ "invoice-march.txt": "March invoice: 120 EUR", "invoice-april.txt": "April invoice", "notes.txt": "Remember the milk", "old.txt": "old", "older.txt": "older" });
    const uploads = screen().getByRole("region", { name: "Uploads" });
    await uploads.getByText("5 files ready").waitFor();
    await screen().getByRole("button", { name: "Save files" }).click();
    await screen().getByText("Saved to your vault.").waitFor({ timeout: 20_000 });
    await tile("Recents").waitFor();
    expect(await tile("Recents").textContent()).toContain("5 items");
    expect(await tile("Everything else").textContent()).toContain("5 items");
  });

  test("folders are made from the shortcut and the button", async () => {
    await newFolder("Taxes", "shortcut");
    await newFolder("Receipts", "button");
    const labels = await screen().getByRole("list", { name: "Folders" }).getByRole("listitem").allTextContents();
    // User folders stand in the order they were made (their position), between Recents and the rest.
    expect(labels.map((text) => text.replace(/\d+ items?$/, ""))).toEqual(["Recents", "Taxes", "Receipts", "Everything else"]);
  });

  test("items move into a folder with the arrow keys and the move shortcut", async () => {
    await tile("Everything else").click();
    await files().waitFor();
    for (const name of ["invoice-march.txt", "invoice-april.txt", "notes.txt"]) {
      const index = (await fileTitles()).indexOf(name);
      expect(index).toBeGreaterThanOrEqual(0);
      await selectRow(index);
      await suite.page.keyboard.press("Control+Shift+M");
      const dialog = suite.page.getByRole("dialog", { name: "Move to folder" });
      await dialog.getByRole("radio", { name: "Taxes" }).click();
      await dialog.getByRole("button", { name: "Move", exact: true }).click();
      await dialog.waitFor({ state: "detached" });
      await expect.poll(fileTitles).not.toContain(name);
    }
    expect((await fileTitles()).sort()).toEqual(["old.txt", "older.txt"]);
  });

  test("a search inside a folder narrows its list, and says when nothing matches", async () => {
    await screen().getByRole("navigation", { name: "Breadcrumb" }).getByRole("button", { name: "Folders" }).click();
    await tile("Taxes").click();
    await expect.poll(async () => (await fileTitles()).sort()).toEqual(["invoice-april.txt", "invoice-march.txt", "notes.txt"]);
    const search = screen().getByRole("searchbox", { name: "Search this folder" });
    await search.fill("INVOICE");
    await expect.poll(async () => (await fileTitles()).sort()).toEqual(["invoice-april.txt", "invoice-march.txt"]);
    await search.fill("zzz");
    await screen().getByText("No files match “zzz”").waitFor();
    await search.fill("");
    // The arrows belong to the search box while it has the focus.
    await search.blur();
  });

  test("an item opens in the viewer with Enter, showing its content", async () => {
    await selectRow((await fileTitles()).indexOf("notes.txt"));
    await suite.page.keyboard.press("Enter");
    const viewer = suite.page.getByRole("dialog", { name: "Viewing notes.txt" });
    await viewer.getByText("Remember the milk").waitFor({ timeout: 10_000 });
    await suite.page.keyboard.press("Escape");
    await viewer.waitFor({ state: "detached" });
  });

  test("several checked items are removed together, and stay removed after a reload", async () => {
    await screen().getByRole("navigation", { name: "Breadcrumb" }).getByRole("button", { name: "Folders" }).click();
    await tile("Everything else").click();
    await files().getByRole("button", { name: "Select old.txt", exact: true }).click();
    await files().getByRole("button", { name: "Select older.txt", exact: true }).click();
    const bar = suite.page.getByRole("toolbar", { name: "Selected files" });
    await bar.getByText("2 selected").waitFor();
    await bar.getByRole("button", { name: "Remove" }).click();
    const confirm = suite.page.getByRole("alertdialog", { name: "Delete 2 files?" });
    await confirm.getByRole("button", { name: "Delete" }).click();
    await confirm.waitFor({ state: "detached" });
    await screen().getByText("This folder is empty.").waitFor();
    await bar.waitFor({ state: "detached" });

    await suite.page.reload();
    // The open folder is kept for the run, not across a reload: the root shows what is left.
    // The device keeps the last list it saw (and may have saved it a moment before the
    // removal); "Reload context" asks the service what it holds.
    await tile("Taxes").waitFor({ timeout: 15_000 });
    await screen().getByRole("button", { name: "Reload context" }).click();
    await expect.poll(() => tile("Recents").textContent()).toContain("3 items");
    await expect.poll(() => screen().getByRole("button", { name: /^Everything else/ }).count()).toBe(0);
  });

  test("a filing preference is saved, and Organize re-files every file", async () => {
    await screen().getByRole("button", { name: "More actions" }).click();
    await suite.page.getByRole("menuitem", { name: "Preferences" }).click();
    let dialog = suite.page.getByRole("dialog", { name: "How should Velto organize your files?" });
    const field = dialog.getByLabel("Your filing preference");
    await field.waitFor();
    expect(await dialog.getByRole("button", { name: "Saved" }).isDisabled()).toBe(true);
    await field.fill("  One folder per year, invoices apart.  ");
    await dialog.getByRole("button", { name: "Save preference" }).click();
    await dialog.getByRole("button", { name: "Saved" }).waitFor();
    await suite.page.keyboard.press("Escape");
    await dialog.waitFor({ state: "detached" });

    // Opened again, the dialog shows what the service keeps: the trimmed text.
    await suite.page.reload();
    await screen().getByRole("button", { name: "More actions" }).click();
    await suite.page.getByRole("menuitem", { name: "Preferences" }).click();
    dialog = suite.page.getByRole("dialog", { name: "How should Velto organize your files?" });
    await expect.poll(() => dialog.getByLabel("Your filing preference").inputValue()).toBe("One folder per year, invoices apart.");
    await suite.page.keyboard.press("Escape");

    await screen().getByRole("button", { name: "Organize", exact: true }).click();
    const ask = suite.page.getByRole("alertdialog", { name: "Organize all your files?" });
    await ask.getByRole("button", { name: "Organize" }).click();
    await suite.page.getByText("Organizing 3 files… they'll move into folders over the next minute.").waitFor();
  });

  test("an item shared by e-mail is listed under the sharer's name on the other side, and opens there", async () => {
    const friend = await createVerifiedAccount(suite.service, newAccount("friend"));
    await openFolder("Taxes");
    await files().getByRole("button", { name: "Actions for notes.txt" }).click();
    await suite.page.getByRole("menuitem", { name: "Share" }).click();
    const dialog = suite.page.getByRole("dialog", { name: "Share document" });
    await dialog.getByLabel("Recipient email").fill(friend.email);
    await dialog.getByRole("button", { name: "Share", exact: true }).click();
    await suite.page.getByText("Document shared.").waitFor();
    await dialog.getByRole("region", { name: "Shared with" }).getByRole("button", { name: "Revoke" }).waitFor();
    await suite.page.keyboard.press("Escape");

    const theirs = await suite.browser.newContext({ viewport: { width: 1280, height: 900 } });
    try {
      const page = await theirs.newPage();
      await page.goto(`http://127.0.0.1:${BUILT_WEB_PORT}/`);
      await signInWithPassword(page, friend.email, friend.password);
      await expectSignedIn(page, friend.name);
      await page.evaluate(() => (window.location.hash = "#/saved"));
      const sharerTile = page.locator('main[data-screen="vault"]').getByRole("button", { name: new RegExp(`^${suite.account.name}`) });
      await sharerTile.waitFor({ timeout: 15_000 });
      expect(await sharerTile.textContent()).toContain("1 item");
      await sharerTile.click();
      await page.getByRole("button", { name: "Open notes.txt" }).click();
      const viewer = page.getByRole("dialog", { name: "notes.txt" });
      await viewer.getByText("Remember the milk").waitFor({ timeout: 10_000 });
      await viewer.getByText(`Shared by ${suite.account.email} · 1 of 1`).waitFor();
    } finally {
      await theirs.close();
    }
  });

  test("an item is renamed in its row; a name the service would refuse is explained there", async () => {
    await openFolder("Taxes");
    await files().getByRole("button", { name: "Actions for invoice-april.txt" }).click();
    await suite.page.getByRole("menuitem", { name: "Rename" }).click();
    const field = files().getByRole("textbox", { name: "New name for invoice-april.txt" });
    await field.fill("april/may.txt");
    await files().getByRole("button", { name: "Save" }).click();
    await files().getByText("Names cannot contain / or \\.").waitFor();
    await field.fill("  april.txt ");
    await files().getByRole("button", { name: "Save" }).click();
    await expect.poll(async () => (await fileTitles()).sort()).toEqual(["april.txt", "invoice-march.txt", "notes.txt"]);
  });
});
