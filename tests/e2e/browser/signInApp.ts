// The built interface in Chromium, talking to this test's service. The build calls the local
// flavour's fixed addresses (API 127.0.0.1:8686, web 127.0.0.1:8687); the service of a test
// listens on free ports, so each browser context sends those two origins to the service's
// real ports. Host and scheme stay the same, so cookies and CORS behave as in a real run.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { expect } from "vitest";
import type { Mail, Service } from "../support/service";
import { waitFor } from "../support/wait";

export const BUILT_API = "http://127.0.0.1:8686";
export const BUILT_WEB = "http://127.0.0.1:8687";

export async function openApp(browser: Browser, service: Service, path = "/"): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext();
  const api = new URL(service.api);
  const web = new URL(service.web);
  await context.route(/^http:\/\/127\.0\.0\.1:(8686|8687)\//, (route) => {
    const url = new URL(route.request().url());
    url.port = url.port === "8686" ? api.port : web.port;
    return route.continue({ url: url.href });
  });
  const page = await context.newPage();
  await page.goto(BUILT_WEB + path);
  return { context, page };
}

/** The newest mail to `to` that `wanted` accepts, once more than `after` such mails exist. */
export async function nextMail(service: Service, to: string, wanted: (mail: Mail) => boolean, after = 0): Promise<Mail> {
  return waitFor(`mail ${after + 1} to ${to}`, async () => {
    const mails = (await service.mailbox(to)).filter(wanted);
    return mails.length > after ? mails[mails.length - 1] : undefined;
  });
}

export const isCodeMail = (mail: Mail) => mail.code !== null;
export const isLinkMail = (mail: Mail) => mail.link !== null;

export async function countMails(service: Service, to: string, wanted: (mail: Mail) => boolean): Promise<number> {
  return (await service.mailbox(to)).filter(wanted).length;
}

/**
 * The application frame shows who is signed in. A brand-new account first meets onboarding,
 * which these suites step past with "Skip for now".
 */
export async function expectSignedIn(page: Page, name: string): Promise<void> {
  const skip = page.getByRole("button", { name: "Skip for now" });
  await expect
    .poll(
      async () => {
        if (await skip.isVisible().catch(() => false)) await skip.click().catch(() => undefined);
        return page.getByTestId("user-name").textContent({ timeout: 500 }).catch(() => null);
      },
      { timeout: 15_000 },
    )
    .toBe(name);
}

export async function signInWithPassword(page: Page, email: string, password: string): Promise<void> {
  await page.getByRole("heading", { name: "Sign in" }).waitFor();
  if (await page.getByRole("button", { name: "Use password instead" }).isVisible()) {
    await page.getByRole("button", { name: "Use password instead" }).click();
  }
  await page.getByLabel("Email").fill(email);
  await page.getByLabel("Password", { exact: true }).fill(password);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
}
