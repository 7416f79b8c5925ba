// Two-factor from end to end: a service that asks password users to secure their account shows
// "Secure your account" after sign-in, where the user turns on an authenticator; later
// sign-ins ask for an authenticator code or a backup code on "Confirm it's you".
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { expectSignedIn, openApp, signInWithPassword } from "./signInApp";
import { totp } from "./totp";

let service: Service;
let browser: Browser;
let account: Account;
let secret: string;
let backupCodes: string[];

beforeAll(async () => {
  [service, browser] = await Promise.all([startService(["--require-second-factor"]), launchChromium()]);
  account = await createVerifiedAccount(service);
});
afterAll(async () => {
  await browser?.close();
  await service?.stop();
});

describe("turning two-factor on", () => {
  test("the secure-account gate walks through the key, the first code and the backup codes", async () => {
    const { context, page } = await openApp(browser, service);
    await signInWithPassword(page, account.email, account.password);
    await page.getByRole("heading", { name: "Secure your account" }).waitFor();
    await page.getByLabel("Confirm your password").fill(account.password);
    await page.getByRole("button", { name: "Continue", exact: true }).click();
    await page.getByText("Scan this with your authenticator app.").waitFor();
    await page.getByAltText("QR code for your authenticator app").waitFor();
    await page.getByRole("button", { name: "Can't scan? Enter the key instead" }).click();
    const shownKey = (await page.locator("code").textContent())!;
    expect(shownKey).toMatch(/^([A-Z2-7]{4} )*[A-Z2-7]{1,4}$/);
    secret = shownKey.replace(/ /g, "");

    await page.getByLabel("Code").fill(totp(secret));
    await page.getByRole("button", { name: "Turn on" }).click();
    await page.getByText("Save your backup codes.").waitFor();
    backupCodes = await page.getByRole("list", { name: "Backup codes" }).getByRole("listitem").allTextContents();
    expect(backupCodes.length).toBeGreaterThanOrEqual(2);
    await page.getByRole("button", { name: "I've saved them" }).click();
    await expectSignedIn(page, account.name);
    await context.close();
  });
});

describe("second factor at sign-in", () => {
  test("an authenticator code completes the sign-in; a wrong one does not", async () => {
    const { context, page } = await openApp(browser, service);
    await signInWithPassword(page, account.email, account.password);
    await page.getByRole("heading", { name: "Confirm it's you" }).waitFor();
    await page.getByText("Two-factor authentication").waitFor();

    await page.getByRole("button", { name: "Verify" }).click();
    await page.getByText("Enter your verification code.").waitFor();
    const right = totp(secret, { stepOffset: 1 });
    await page.getByLabel("Authenticator code").fill(right === "000000" ? "111111" : "000000");
    await page.getByRole("button", { name: "Verify" }).click();
    await page.getByRole("alert").waitFor();

    // The next step's code: the one used to turn two-factor on may not be accepted twice.
    await page.getByLabel("Authenticator code").fill(right);
    await page.getByRole("button", { name: "Verify" }).click();
    await expectSignedIn(page, account.name);
    await context.close();
  });

  test("a backup code completes the sign-in once", async () => {
    for (const outcome of ["signed in", "refused"] as const) {
      const { context, page } = await openApp(browser, service);
      await signInWithPassword(page, account.email, account.password);
      await page.getByRole("heading", { name: "Confirm it's you" }).waitFor();
      await page.getByRole("tab", { name: "Backup code" }).click();
      await page.getByLabel("Backup code").fill(backupCodes[0]);
      await page.getByRole("button", { name: "Verify" }).click();
      if (outcome === "signed in") await expectSignedIn(page, account.name);
      else await page.getByRole("alert").waitFor();
      await context.close();
    }
  });
});
