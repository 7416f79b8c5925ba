// One service, one Chromium with the built interface and one new verified account for a
// whole suite, with a screenshot of any failed step kept under the suite's name.
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, afterEach, beforeAll } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "./account";
import { launchChromiumForBuiltInterface } from "./browser";
import { keepFailedScreenshot } from "./failedScreenshot";
import { startService, type Service } from "./service";

export interface BrowserSuite {
  service: Service;
  browser: Browser;
  account: Account;
  context: BrowserContext;
  page: Page;
}

/**
 * Registers the suite's hooks; the returned object is filled in before the first test.
 * `serviceFlags` start the service with more options (scenario files, say).
 */
export function browserSuite(name: string, viewport = { width: 1280, height: 800 }, serviceFlags: string[] = []): BrowserSuite {
  const suite = {} as BrowserSuite;
  let dataDir: string | undefined;
  beforeAll(async () => {
    dataDir = mkdtempSync(join(tmpdir(), `velto-${name}-`));
    suite.service = await startService(serviceFlags, { dataDir });
    suite.browser = await launchChromiumForBuiltInterface(suite.service);
    suite.account = await createVerifiedAccount(suite.service, newAccount(name));
    suite.context = await suite.browser.newContext({ viewport });
    suite.page = await suite.context.newPage();
  });
  afterEach(async ({ task }) => {
    if (suite.page) await keepFailedScreenshot(task, join(tmpdir(), `velto-${name}`), "failed", (path) => suite.page.screenshot({ path }));
  });
  afterAll(async () => {
    await suite.context?.close();
    await suite.browser?.close();
    await suite.service?.stop();
    if (dataDir) rmSync(dataDir, { recursive: true, force: true });
  });
  return suite;
}
