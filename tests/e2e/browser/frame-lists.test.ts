// The frame reading the service's lists: onboarding finds the first job a workflow of the
// user's own has done, and the navigation shows the entries and waiting counts they give.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, signInForBearer, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { BUILT_WEB, openApp, signInWithPassword } from "./signInApp";

let service: Service;
let browser: Browser;
let account: Account;
let context: BrowserContext;

/** Puts rows into the account's default profile through the service's --dev seeding routes. */
async function seed(path: string, body: unknown): Promise<void> {
  const bearer = await signInForBearer(service, account);
  const tokenReply = await fetch(`${service.api}/api/auth/vault-token`, { headers: { Authorization: `Bearer ${bearer}` } });
  const { token } = (await tokenReply.json()) as { token: string };
  const reply = await fetch(`${service.api}/dev/seed/${path}`, {
    method: "POST",
    headers: { Authorization: `Bearer ${token}`, "Content-Type": "application/json" },
    body: JSON.stringify(body),
  });
  if (!reply.ok) throw new Error(`seeding ${path} answered ${reply.status}: ${await reply.text()}`);
}

const nav = (page: Page) => page.getByRole("navigation", { name: "Main" });

beforeAll(async () => {
  [service, browser] = await Promise.all([startService(), launchChromium()]);
  account = await createVerifiedAccount(service, newAccount("frame-lists"), { onboarded: false });
  await seed("workflows", {
    workflows: [
      {
        label: "Invoice filing",
        ui: { label: "Invoices", icon: "receipt" },
        runs: [
          { status: "suspended", created_at: 2_000 },
          { status: "success", created_at: 1_000, run_summary: [{ key: "n", label: "Invoices filed", value: 3 }, { key: "x", label: "Skipped", value: "" }] },
        ],
      },
      // The service's own workflows never count as the user's first job.
      { label: "Daily digest", is_system: true, runs: [{ status: "success", run_summary: [{ key: "d", label: "Digest", value: "sent" }] }] },
    ],
  });
  await seed("tasks", { tasks: [{ title: "Sign the lease", assignee: "you" }] });
  await seed("contact-requests", { requests: [{ from_user_id: "01JF0000000000000000000000", email: "grace@example.com", display_name: "Grace" }] });
});
afterAll(async () => {
  await context?.close();
  await browser?.close();
  await service?.stop();
});

describe("onboarding", () => {
  test("celebrates the first job with what it did, then opens the application", async () => {
    const opened = await openApp(browser, service, "/");
    context = opened.context;
    const page = opened.page;
    await signInWithPassword(page, account.email, account.password);
    const card = page.getByRole("dialog", { name: "Your first job is done" });
    await card.waitFor();
    expect(await card.textContent()).toContain("Invoices filed 3");
    expect(await card.textContent()).not.toContain("Skipped");
    await card.getByRole("button", { name: "Back to the chat" }).click();
    await card.waitFor({ state: "hidden" });

    // Finding the first job completes onboarding on the service at once.
    const bearer = await signInForBearer(service, account);
    const list = await fetch(`${service.api}/api/auth/profiles`, { headers: { Authorization: `Bearer ${bearer}` } });
    const { profiles } = (await list.json()) as { profiles: { onboardingCompletedAt: string | null }[] };
    expect(profiles[0].onboardingCompletedAt).not.toBeNull();

    await page.getByRole("button", { name: "Open Velto" }).click();
    await nav(page).waitFor();
    await page.close();
  });
});

describe("navigation", () => {
  test("shows Pages and Workflows for the profile's own workflows, and what waits for the user", async () => {
    const page = await context.newPage();
    await page.goto(`${BUILT_WEB}/#/tasks`);
    const entries = nav(page).getByRole("listitem");
    await expect.poll(() => entries.allTextContents(), { timeout: 15_000 }).toEqual([
      "Velto",
      "Tasks11 waiting",
      "People11 waiting",
      "Pages",
      "Workflows11 waiting",
    ]);
    await page.close();
  });

  test("Mod+T opens home while a run waits for the user", async () => {
    const page = await context.newPage();
    await page.goto(`${BUILT_WEB}/#/people`);
    await nav(page).getByText("1 waiting").first().waitFor();
    await expect.poll(() => nav(page).getByRole("listitem").count()).toBe(5);
    await page.keyboard.press("Control+t");
    await expect.poll(() => page.evaluate(() => window.location.hash)).toBe("#/");
    await page.close();
  });
});
