// A mailed code that has outlived its lifetime, on a service started with a one-second code
// lifetime so the test need not wait five minutes.
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, expect, test } from "vitest";
import { createVerifiedAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { sleep } from "../support/wait";
import { isCodeMail, nextMail, openApp } from "./signInApp";

let service: Service;
let browser: Browser;
let account: Account;

beforeAll(async () => {
  [service, browser] = await Promise.all([startService(["--otp-ttl-seconds", "1"]), launchChromium()]);
  account = await createVerifiedAccount(service);
});
afterAll(async () => {
  await browser?.close();
  await service?.stop();
});

test("an expired code asks for a new one", async () => {
  const { context, page } = await openApp(browser, service);
  await page.getByLabel("Email").fill(account.email);
  await page.getByRole("button", { name: "Send code" }).click();
  await page.getByRole("heading", { name: "Check your email" }).waitFor();
  const mail = await nextMail(service, account.email, isCodeMail);
  await sleep(1_500);
  await page.getByLabel("Code").fill(mail.code!);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
  await expect.poll(() => page.getByRole("alert").textContent()).toBe("That code has expired. Send a new one.");
  await context.close();
});
