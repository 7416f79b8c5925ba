// The interface's start in Chromium against the real service: the query cache kept in
// IndexedDB and shown on the next start before the service answers, the theme painted before
// any module runs, the splash on narrow windows only, and links that lead out of the app.
// One signed-in account for the whole file; each test opens its own page of that context.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { waitFor } from "../support/wait";
import { BUILT_WEB, openApp, signInWithPassword } from "./signInApp";

let service: Service;
let browser: Browser;
let context: BrowserContext;

const MAIN_SCRIPT = /\/assets\/index-[^/]+\.js$/;
const nav = (page: Page) => page.getByRole("navigation", { name: "Main" });

interface PersistedCache {
  buster: string;
  clientState: { queries: { queryKey: unknown[]; state: { status: string; data: unknown } }[] };
}

/** The persisted cache exactly where the next start looks for it, or null. */
function readPersistedCache(page: Page): Promise<PersistedCache | null> {
  return page.evaluate(
    () =>
      new Promise<PersistedCache | null>((resolve) => {
        const open = indexedDB.open("keyval-store");
        open.onerror = () => resolve(null);
        open.onsuccess = () => {
          const db = open.result;
          if (!db.objectStoreNames.contains("keyval")) return resolve(null);
          const read = db.transaction("keyval", "readonly").objectStore("keyval").get("velto-query-cache-v1");
          read.onsuccess = () => resolve(typeof read.result === "string" ? JSON.parse(read.result) : null);
          read.onerror = () => resolve(null);
        };
      }),
  );
}

/** Holds the interface's main script until the returned function is called. */
async function holdMainScript(page: Page): Promise<() => void> {
  let release!: () => void;
  const gate = new Promise<void>((resolve) => (release = resolve));
  await page.route(MAIN_SCRIPT, async (route) => {
    await gate;
    await route.fallback();
  });
  return release;
}

async function openFrame(path = "/"): Promise<Page> {
  const page = await context.newPage();
  await page.goto(BUILT_WEB + path);
  await nav(page).waitFor();
  return page;
}

beforeAll(async () => {
  [service, browser] = await Promise.all([startService(), launchChromium()]);
  const account = await createVerifiedAccount(service);
  const opened = await openApp(browser, service, "/");
  context = opened.context;
  await signInWithPassword(opened.page, account.email, account.password);
  await nav(opened.page).waitFor();
  await opened.page.close();
});
afterAll(async () => {
  await context?.close();
  await browser?.close();
  await service?.stop();
});

describe("the persisted query cache", () => {
  test("lands in IndexedDB for the signed-in user, and the next start shows it before the service answers", async () => {
    const page = await openFrame();
    const userId = await page.evaluate(() => JSON.parse(localStorage.getItem("velto.auth.session-user") ?? "{}").id as string);
    const cache = await waitFor("the profile list in the persisted cache", async () => {
      const stored = await readPersistedCache(page);
      return stored?.clientState.queries.some((q) => q.queryKey[0] === "profiles") && stored;
    });
    expect(cache.buster).toBe(`v1:${userId}`);
    expect(cache.clientState.queries.every((q) => q.state.status === "success")).toBe(true);
    const list = cache.clientState.queries.find((q) => q.queryKey[0] === "profiles")!.state.data as { profiles: { name: string }[] };
    const profileName = list.profiles[0].name;

    // The service now takes its time over the profile list; the window must not wait for it.
    await service.injectFault({ path: "/api/auth/profiles", method: "GET", kind: "delay", delay_ms: 8_000, times: 10 });
    const answered: string[] = [];
    const asked: string[] = [];
    page.on("request", (request) => request.method() === "GET" && request.url().includes("/api/auth/profiles") && asked.push(request.url()));
    page.on("response", (response) => response.url().includes("/api/auth/profiles") && answered.push(response.url()));
    try {
      await page.reload();
      await nav(page).getByRole("button", { name: profileName }).waitFor({ timeout: 6_000 });
      expect(asked.length).toBeGreaterThan(0);
      expect(answered).toEqual([]);
    } finally {
      await service.clearFaults();
      await page.close();
    }
  });
});

describe("theme before the first module", () => {
  test('with "system" and a dark system the page is dark before any module runs, and follows the system live', async () => {
    const page = await openFrame();
    await page.evaluate(() => localStorage.setItem("theme", "system"));
    await page.emulateMedia({ colorScheme: "dark" });
    const release = await holdMainScript(page);
    // Module scripts hold back DOMContentLoaded, so wait for the parsed page instead.
    await page.reload({ waitUntil: "commit" });
    await page.locator("#root").waitFor({ state: "attached" });

    const early = await page.evaluate(() => ({
      classes: document.documentElement.className,
      background: getComputedStyle(document.body).backgroundColor,
      rootEmpty: document.getElementById("root")!.childElementCount === 0,
    }));
    expect(early).toEqual({ classes: "dark", background: "rgb(10, 10, 10)", rootEmpty: true });

    release();
    await nav(page).waitFor();
    await page.emulateMedia({ colorScheme: "light" });
    await expect.poll(() => page.evaluate(() => document.documentElement.classList.contains("light"))).toBe(true);
    expect(await page.evaluate(() => document.documentElement.classList.contains("dark"))).toBe(false);
    await page.close();
  });
});

describe("the splash", () => {
  async function startAt(width: number) {
    const page = await context.newPage();
    await page.setViewportSize({ width, height: 800 });
    // What happened first: the root's first content, or the splash starting to leave.
    await page.addInitScript(() => {
      const seen: string[] = [];
      (window as unknown as { bootOrder: string[] }).bootOrder = seen;
      new MutationObserver(() => {
        const root = document.getElementById("root");
        const splash = document.getElementById("splash");
        if (root?.childElementCount && !seen.includes("root")) seen.push("root");
        if (splash?.classList.contains("is-hiding") && !seen.includes("hiding")) seen.push("hiding");
      }).observe(document, { subtree: true, childList: true, attributes: true });
    });
    const release = await holdMainScript(page);
    await page.goto(BUILT_WEB + "/", { waitUntil: "commit" });
    await page.locator("#root").waitFor({ state: "attached" });
    const splashShown = () => page.locator("#splash").isVisible();
    return { page, release, splashShown };
  }

  test("1023 px wide shows it until the application is up, then it goes", async () => {
    const { page, release, splashShown } = await startAt(1023);
    expect(await splashShown()).toBe(true);
    release();
    await page.locator("#splash").waitFor({ state: "detached", timeout: 10_000 });
    expect(await page.evaluate(() => (window as unknown as { bootOrder: string[] }).bootOrder)).toEqual(["root", "hiding"]);
    await page.close();
  });

  test("1024 px wide never shows it", async () => {
    const { page, release, splashShown } = await startAt(1024);
    expect(await splashShown()).toBe(false);
    release();
    await nav(page).waitFor();
    expect(await splashShown()).toBe(false);
    await page.close();
  });
});

describe("links that lead out of the app", () => {
  test("a plain click on an external link opens it outside and leaves the page where it is", async () => {
    await context.route("https://example.com/**", (route) => route.fulfill({ contentType: "text/html", body: "<title>outside</title>" }));
    const page = await openFrame("/#/settings");
    const before = page.url();
    await page.evaluate(() => {
      const link = document.createElement("a");
      link.href = "https://example.com/docs";
      link.textContent = "Read the docs";
      document.body.append(link);
    });
    const [outside] = await Promise.all([context.waitForEvent("page"), page.getByText("Read the docs").click()]);
    await outside.waitForLoadState("domcontentloaded");
    expect(outside.url()).toBe("https://example.com/docs");
    expect(page.url()).toBe(before);
    await outside.close();
    await page.close();
  });

  test("a link to the page's own origin is not intercepted", async () => {
    const page = await openFrame("/#/settings");
    const pagesBefore = context.pages().length;
    await page.evaluate(() => {
      const link = document.createElement("a");
      link.href = "/delete-account.html";
      link.textContent = "Delete account page";
      document.body.append(link);
    });
    await Promise.all([page.waitForURL(`${BUILT_WEB}/delete-account.html`), page.getByText("Delete account page").click()]);
    expect(context.pages().length).toBe(pagesBefore);
    await page.close();
  });
});
