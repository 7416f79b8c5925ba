// A device that never signed in, started while the service does not answer yet (what a first
// `make run` meets when the window is quicker than the service): the window says the service
// cannot be reached instead of loading forever, and moves on by itself once the service answers.
import type { Browser, BrowserContext } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { BUILT_WEB } from "./signInApp";

let service: Service;
let browser: Browser;
let context: BrowserContext | undefined;

beforeAll(async () => {
  [service, browser] = await Promise.all([startService(), launchChromium()]);
});
afterAll(async () => {
  await context?.close();
  await browser?.close();
  await service?.stop();
});

describe("a first start before the service answers", () => {
  test("says Velto cannot be reached, then shows sign-in on its own once the service answers", async () => {
    let listening = false;
    context = await browser.newContext();
    const api = new URL(service.api);
    const web = new URL(service.web);
    // The interface itself is there (as the shell's packaged copy would be); its calls to the
    // service are refused until the service "starts".
    await context.route(/^http:\/\/127\.0\.0\.1:(8686|8687)\//, (route) => {
      const url = new URL(route.request().url());
      if (url.port === "8686" && !listening) return route.abort("connectionrefused");
      url.port = url.port === "8686" ? api.port : web.port;
      return route.continue({ url: url.href });
    });
    const page = await context.newPage();
    await page.goto(BUILT_WEB + "/");

    const alert = page.getByRole("alert").filter({ hasText: "Could not reach Velto" });
    await alert.waitFor({ timeout: 15_000 });
    await page.getByRole("button", { name: "Try again" }).waitFor();

    listening = true;
    // Nobody presses anything: the next read on its own finds the service and no session.
    await page.getByRole("heading", { name: "Sign in" }).waitFor({ timeout: 20_000 });
    expect(await alert.count()).toBe(0);
  });
});
