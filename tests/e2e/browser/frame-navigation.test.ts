// The application frame in Chromium against the real service: onboarding's way out, routes
// and history, the sidebar and the narrow layout's drawer, the global shortcuts, and a screen
// that fails without taking the navigation with it.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { BUILT_WEB, openApp, signInWithPassword } from "./signInApp";

let service: Service;
let browser: Browser;
let account: Account;
// One signed-in account for the whole file: pages of this context share its session.
let context: BrowserContext;

const nav = (page: Page) => page.getByRole("navigation", { name: "Main" });
const screenShown = (page: Page) => page.locator("main[data-screen]").getAttribute("data-screen");
const hash = (page: Page) => page.evaluate(() => window.location.hash);

async function openFrame(path: string): Promise<Page> {
  const page = await context.newPage();
  await page.goto(BUILT_WEB + path);
  await nav(page).waitFor();
  return page;
}

beforeAll(async () => {
  [service, browser] = await Promise.all([startService(), launchChromium()]);
  account = await createVerifiedAccount(service, newAccount(), { onboarded: false });
  const opened = await openApp(browser, service, "/");
  context = opened.context;
  await signInWithPassword(opened.page, account.email, account.password);
  // A new profile starts in onboarding when the address names no screen.
  await opened.page.getByRole("button", { name: "Skip for now" }).click();
  await nav(opened.page).waitFor();
  await opened.page.close();
});
afterAll(async () => {
  await context?.close();
  await browser?.close();
  await service?.stop();
});

describe("onboarding", () => {
  test("once skipped, the profile opens straight into the application", async () => {
    const page = await openFrame("/");
    expect(await page.getByRole("button", { name: "Skip for now" }).count()).toBe(0);
    expect(await screenShown(page)).toBe("home");
    expect(await hash(page)).toBe("#/");
    await page.close();
  });
});

describe("routes and history", () => {
  test("a run's address opens Workflows, and back restores the screen before it without a new entry", async () => {
    const page = await openFrame("/#/tasks");
    expect(await screenShown(page)).toBe("tasks");
    await page.evaluate(() => (window.location.hash = "#/workflows/abc%20d/runs/r1"));
    await expect.poll(() => screenShown(page)).toBe("workflows");
    expect(await hash(page)).toBe("#/workflows/abc%20d/runs/r1");
    const entries = await page.evaluate(() => history.length);

    await page.goBack();
    await expect.poll(() => screenShown(page)).toBe("tasks");
    expect(await hash(page)).toBe("#/tasks");
    expect(await page.evaluate(() => history.length)).toBe(entries);
    expect(await nav(page).getByRole("button", { name: "Tasks" }).getAttribute("aria-current")).toBe("page");
    await page.close();
  });

  test.each([
    ["#/settings/unknown", "settings", "Settings"],
    ["#/w", "home", "Velto"],
    ["#/settings/people", "people", "People"],
  ])("%s shows %s", async (address, screen, item) => {
    const page = await openFrame(`/${address}`);
    expect(await screenShown(page)).toBe(screen);
    expect(await page.getByRole("button", { name: item, exact: true }).getAttribute("aria-current")).toBe("page");
    await page.close();
  });

  test("an unknown settings page opens the settings menu", async () => {
    const page = await openFrame("/#/settings/unknown");
    await page.getByRole("main").getByRole("heading", { level: 1, name: "Settings" }).waitFor();
    await page.close();
  });
});

describe("sidebar", () => {
  test("collapsing lasts across a reload, and Mod+B expands it again", async () => {
    const page = await openFrame("/#/tasks");
    expect(await nav(page).getAttribute("data-state")).toBe("open");
    await page.getByRole("button", { name: "Collapse sidebar" }).click();
    expect(await nav(page).getAttribute("data-state")).toBe("collapsed");
    await page.reload();
    await nav(page).waitFor();
    expect(await nav(page).getAttribute("data-state")).toBe("collapsed");

    await page.keyboard.press("Control+b");
    expect(await nav(page).getAttribute("data-state")).toBe("open");
    await page.reload();
    await nav(page).waitFor();
    expect(await nav(page).getAttribute("data-state")).toBe("open");
    await page.close();
  });

  test("the narrow layout's drawer opens from the menu button and closes on navigation", async () => {
    const page = await context.newPage();
    await page.setViewportSize({ width: 800, height: 900 });
    await page.goto(`${BUILT_WEB}/#/tasks`);
    await page.getByRole("button", { name: "Open navigation" }).click();
    const drawer = page.getByRole("dialog", { name: "Navigation" });
    await drawer.waitFor();
    expect(await drawer.getByText(account.email).count()).toBe(1);
    await drawer.getByRole("button", { name: "People" }).click();
    await drawer.waitFor({ state: "hidden" });
    expect(await screenShown(page)).toBe("people");
    await page.close();
  });
});

describe("shortcuts", () => {
  test("Mod+2 opens Saved, but not while typing in a field", async () => {
    const page = await openFrame("/#/tasks");
    await page.evaluate(() => {
      const field = document.createElement("input");
      field.setAttribute("aria-label", "Scratch field");
      document.body.append(field);
    });
    await page.getByLabel("Scratch field").focus();
    await page.keyboard.press("Control+2");
    expect(await screenShown(page)).toBe("tasks");

    await page.getByLabel("Scratch field").blur();
    await page.keyboard.press("Control+2");
    await expect.poll(() => screenShown(page)).toBe("vault");
    await page.getByRole("heading", { name: "Context", level: 1 }).waitFor();
    expect(await hash(page)).toBe("#/saved");
    await page.close();
  });
});

describe("error boundary", () => {
  test("a screen whose code does not load shows the card while the navigation keeps working", async () => {
    const page = await context.newPage();
    const errors: string[] = [];
    page.on("console", (message) => {
      if (message.type() === "error") errors.push(message.text());
    });
    // The screens' code is its own chunk; refusing it fails the screen, not the frame.
    await page.route(/\/assets\/ScreenNotReady-[^/]+\.js$/, (route) => route.abort());
    await page.goto(`${BUILT_WEB}/#/accounts`);
    await page.getByRole("heading", { name: "Something went wrong" }).waitFor();
    await page.getByRole("button", { name: "Reload" }).waitFor();
    expect(errors.some((text) => text.includes("[app] route render error"))).toBe(true);

    await page.unroute(/\/assets\/ScreenNotReady-[^/]+\.js$/);
    await nav(page).getByRole("button", { name: "People" }).click();
    expect(await hash(page)).toBe("#/people");
    await page.getByRole("heading", { name: "People", level: 1 }).waitFor();
    expect(await page.getByRole("heading", { name: "Something went wrong" }).count()).toBe(0);
    await page.close();
  });
});
