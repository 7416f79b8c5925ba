// The document preview pane beside the chat, in Chromium against the real service: a file the
// agent makes opens in the pane while the turn runs, a closed pane stays closed until another
// file arrives, a new revision of the shown file says "Updated", and on a narrow window the
// file card opens the full-screen viewer instead.
import { describe, expect, test } from "vitest";
import { BUILT_WEB_PORT } from "../support/agent-api";
import { browserSuite } from "../support/browserSuite";
import { expectSignedIn, signInWithPassword } from "./signInApp";

const suite = browserSuite("artifact-pane", { width: 1280, height: 800 });

const composerBox = () => suite.page.getByRole("combobox", { name: "Message" });
const stopButton = () => suite.page.getByRole("button", { name: "Stop response", exact: true });
const pane = () => suite.page.getByRole("complementary", { name: "Document preview" });
const paneTitle = () => pane().getByRole("heading", { level: 2 });
const csvCard = () => suite.page.getByRole("button", { name: "Preview budget.csv" }).first();

async function ask(text: string): Promise<void> {
  await composerBox().fill(text);
  await composerBox().press("Enter");
  await stopButton().waitFor({ timeout: 10_000 });
  await stopButton().waitFor({ state: "detached", timeout: 30_000 });
}

describe("the document preview pane", () => {
  test("signs in to the home screen", async () => {
    await suite.page.goto(`http://127.0.0.1:${BUILT_WEB_PORT}/`);
    await signInWithPassword(suite.page, suite.account.email, suite.account.password);
    await expectSignedIn(suite.page, suite.account.name);
    await composerBox().waitFor({ timeout: 20_000 });
  });

  test("a CSV the agent makes opens in the pane as a table, and its card is ringed", async () => {
    await ask("make a csv");
    await pane().waitFor({ timeout: 10_000 });
    expect(await paneTitle().textContent()).toBe("budget.csv");
    await pane().getByRole("cell", { name: "Rent" }).waitFor({ timeout: 10_000 });
    expect(await pane().getByRole("columnheader").allTextContents()).toEqual(["Item", "Amount"]);
    await csvCard().waitFor();
    expect(await suite.page.locator('[data-vault-item][data-selected="true"]').count()).toBe(1);
  });

  test("closing the pane puts it away, and a different file opens it again", async () => {
    await pane().getByRole("button", { name: "Close document preview" }).click();
    await pane().waitFor({ state: "detached" });
    expect(await suite.page.locator('[data-vault-item][data-selected="true"]').count()).toBe(0);

    await ask("make a picture");
    await pane().waitFor({ timeout: 10_000 });
    expect(await paneTitle().textContent()).toBe("budget-chart.png");
    await pane().getByRole("img", { name: "budget-chart.png" }).waitFor({ timeout: 10_000 });
  });

  test("the card brings the CSV back, and a second revision of it shows Updated with the new row", async () => {
    await csvCard().click();
    await expect.poll(() => paneTitle().textContent()).toBe("budget.csv");
    expect(await pane().getByText("Updated", { exact: true }).count()).toBe(0);

    await ask("update the csv");
    await pane().getByText("Updated", { exact: true }).waitFor({ timeout: 10_000 });
    await pane().getByRole("cell", { name: "Insurance" }).waitFor({ timeout: 10_000 });
    expect(await paneTitle().textContent()).toBe("budget.csv");
  });

  test("the pane's handle changes its width, and the width is kept", async () => {
    const handle = pane().getByRole("separator", { name: "Resize document preview" });
    const box = await handle.boundingBox();
    if (!box) throw new Error("the handle is not drawn");
    await suite.page.mouse.move(box.x + box.width / 2, box.y + 100);
    await suite.page.mouse.down();
    await suite.page.mouse.move(700, box.y + 120, { steps: 4 });
    await suite.page.mouse.up();
    const width = (await pane().boundingBox())?.width ?? 0;
    expect(Math.round(width)).toBe(1280 - 700);
    expect(await suite.page.evaluate(() => localStorage.getItem("velto.artifact-pane.width"))).toBe(String(1280 - 700));
  });

  test("on a narrow window there is no pane, and the card opens the full-screen viewer", async () => {
    await suite.page.setViewportSize({ width: 900, height: 800 });
    await pane().waitFor({ state: "detached" });
    await csvCard().click();
    const viewer = suite.page.getByRole("dialog", { name: "Viewing budget.csv" });
    await viewer.waitFor({ timeout: 10_000 });
    await viewer.getByRole("cell", { name: "Rent" }).waitFor({ timeout: 10_000 });
    await suite.page.keyboard.press("Escape");
    await viewer.waitFor({ state: "detached" });
  });
});
