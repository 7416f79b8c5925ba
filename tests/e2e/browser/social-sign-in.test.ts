// "Continue with Google" in a browser: the page goes to the provider (the service's --dev
// stand-in), and the provider's answer brings it back to the interface, signed in or with the
// cancellation said. The service listens on the build's web port here, because the way back is
// a redirect to that origin, which the per-context re-targeting of requests does not follow.
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { BUILT_WEB, expectSignedIn, openApp } from "./signInApp";

let service: Service;
let browser: Browser;

beforeAll(async () => {
  [service, browser] = await Promise.all([startService([], { webPort: Number(new URL(BUILT_WEB).port) }), launchChromium()]);
});
afterAll(async () => {
  await browser?.close();
  await service?.stop();
});

describe("signing in with a provider in a browser", () => {
  test("Continue on the provider's page returns signed in, and a reload keeps the session", async () => {
    const { context, page } = await openApp(browser, service);
    await page.getByRole("button", { name: "Continue with Google" }).click();
    await page.getByRole("heading", { name: "Sign in with Google" }).waitFor();
    const email = `social-${Date.now()}@example.com`;
    await page.getByLabel("Email").fill(email);
    await page.getByRole("button", { name: "Continue" }).click();

    await expectSignedIn(page, email.split("@")[0]);
    expect(new URL(page.url()).origin).toBe(BUILT_WEB);
    await page.reload();
    await expectSignedIn(page, email.split("@")[0]);
    await context.close();
  });

  test("Cancel on the provider's page returns to the sign-in screen saying so", async () => {
    const { context, page } = await openApp(browser, service);
    await page.getByRole("button", { name: "Continue with Apple" }).click();
    await page.getByRole("heading", { name: "Sign in with Apple" }).waitFor();
    await page.getByRole("button", { name: "Cancel" }).click();

    await page.getByText("Sign in was cancelled.").waitFor();
    await expect.poll(() => page.getByRole("heading", { name: "Sign in" }).isVisible()).toBe(true);
    expect(new URL(page.url()).search).toBe("");
    await context.close();
  });
});
