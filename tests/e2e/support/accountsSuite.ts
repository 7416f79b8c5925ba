// One service and one Chromium with the built interface for a suite of several people, each
// signed in in a browser context of their own; a failed step keeps every person's screen.
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll } from "vitest";
import type { Account } from "./account";
import { BUILT_API_PORT, BUILT_WEB_PORT, requirePortFree } from "./agent-api";
import { launchChromiumForBuiltInterface } from "./browser";
import { keepFailedScreenshot } from "./failedScreenshot";
import { startService, type Service } from "./service";
import { BUILT_WEB, expectSignedIn, signInWithPassword } from "../browser/signInApp";

export interface AccountsSuite {
  service: Service;
  browser: Browser;
  /** The page opened for each person, by the name given to `signedInPage`. */
  pages: Record<string, Page>;
  /** A new browser context for `who`, signed in as `account` at `path` of the interface. */
  signedInPage(who: string, account: Account, path?: string): Promise<Page>;
}

/** Registers the suite's hooks; `service` and `browser` are there before the suite's own `beforeAll`. */
export function accountsSuite(name: string): AccountsSuite {
  const contexts: BrowserContext[] = [];
  const pages: Record<string, Page> = {};
  const suite: AccountsSuite = {
    service: undefined as unknown as Service,
    browser: undefined as unknown as Browser,
    pages,
    async signedInPage(who, account, path = "/") {
      const context = await suite.browser.newContext({ viewport: { width: 1280, height: 860 } });
      contexts.push(context);
      const page = await context.newPage();
      pages[who] = page;
      await page.goto(BUILT_WEB + path);
      await signInWithPassword(page, account.email, account.password);
      await expectSignedIn(page, account.name);
      return page;
    },
  };
  beforeAll(async () => {
    await Promise.all([requirePortFree(BUILT_API_PORT), requirePortFree(BUILT_WEB_PORT)]);
    suite.service = await startService();
    suite.browser = await launchChromiumForBuiltInterface(suite.service);
  });
  afterEach(async ({ task }) => {
    for (const [who, page] of Object.entries(pages))
      await keepFailedScreenshot(task, join(tmpdir(), `velto-${name}`), `failed-${who}`, (path) => page.screenshot({ path }));
  });
  afterAll(async () => {
    for (const context of contexts) await context.close();
    await suite.browser?.close();
    await suite.service?.stop();
  });
  return suite;
}
