// A brand-new user's first visit, gone through as they would, never pressing "Skip for now":
// the welcome waits over the chat until the agent greets the user, which it does of its own
// accord, and the first job the user's workflow has done since is found when the agent's turn
// ends, not on some later refetch.
// Chromium's host resolver maps the build's fixed addresses to this file's service, so the
// chat socket (which routing in the page cannot redirect) reaches it too.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { accessToken } from "../support/agent-api";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { launchChromiumForBuiltInterface } from "../support/browser";
import { startService, type Service } from "../support/service";
import { BUILT_WEB, signInWithPassword } from "./signInApp";

let service: Service;
let browser: Browser;
let account: Account;
let context: BrowserContext | undefined;

beforeAll(async () => {
  service = await startService();
  browser = await launchChromiumForBuiltInterface(service);
  account = await createVerifiedAccount(service, newAccount("onboarding"), { onboarded: false });
});
afterAll(async () => {
  await context?.close();
  await browser?.close();
  await service?.stop();
});

/** A workflow of the user's own with one successful run, put in through the --dev seeding route. */
async function seedFinishedWorkflow(): Promise<void> {
  const reply = await fetch(`${service.api}/dev/seed/workflows`, {
    method: "POST",
    headers: { Authorization: `Bearer ${await accessToken(service, account)}`, "Content-Type": "application/json" },
    body: JSON.stringify({
      workflows: [{ label: "Receipt filing", runs: [{ status: "success", run_summary: [{ key: "n", label: "Receipts filed", value: 2 }] }] }],
    }),
  });
  if (!reply.ok) throw new Error(`seeding the workflow answered ${reply.status}: ${await reply.text()}`);
}

/** Counts how often the page has read the first page of workflows. */
function workflowListReads(page: Page): () => number {
  let reads = 0;
  page.on("response", (response) => {
    if (new URL(response.url()).pathname.endsWith("/v1/agent/workflows") && response.ok()) reads += 1;
  });
  return () => reads;
}

describe("onboarding without skipping", () => {
  test("the welcome gives way to the agent's greeting, and the first job is found when a turn ends", async () => {
    context = await browser.newContext();
    const page = await context.newPage();
    const reads = workflowListReads(page);
    await page.goto(BUILT_WEB + "/");
    await signInWithPassword(page, account.email, account.password);

    const welcome = page.getByRole("status", { name: "Getting Velto ready" });
    await welcome.waitFor();
    await page.getByRole("button", { name: "Skip for now" }).waitFor();
    // The agent speaks first, by the user's first name; the welcome fades and leaves the chat.
    await welcome.waitFor({ state: "detached", timeout: 20_000 });
    const greeting = page.locator('[data-message-role="assistant"]').filter({ hasText: "What would you like to start with?" });
    expect(await greeting.first().textContent()).toContain(`Hi ${account.name.split(" ")[0]}!`);
    // Onboarding has looked for a first job and found none.
    await expect.poll(reads, { timeout: 15_000 }).toBeGreaterThan(0);
    await page.getByRole("button", { name: "Skip for now" }).waitFor();

    // Meanwhile the user's workflow runs for the first time; nothing in the window knows yet.
    await seedFinishedWorkflow();
    const readsBeforeTurn = reads();

    // The user answers the greeting.
    const composer = page.getByRole("combobox", { name: "Message" });
    await composer.fill("hello there");
    await composer.press("Enter");
    await page.locator('[data-message-role="assistant"]').filter({ hasText: "local Velto agent" }).first().waitFor();
    // The turn's end made onboarding look again, well before the list's minute of freshness ran out.
    await expect.poll(reads, { timeout: 15_000 }).toBeGreaterThan(readsBeforeTurn);
    await page.getByRole("button", { name: "Open Velto" }).waitFor({ timeout: 10_000 });
    const card = page.getByRole("dialog", { name: "Your first job is done" });
    await card.waitFor({ timeout: 10_000 });
    expect(await card.textContent()).toContain("Receipts filed 2");

    await card.getByRole("button", { name: "Open Velto" }).click();
    await page.getByRole("navigation", { name: "Main" }).waitFor();
    expect(await page.getByRole("button", { name: "Skip for now" }).count()).toBe(0);
  });
});
