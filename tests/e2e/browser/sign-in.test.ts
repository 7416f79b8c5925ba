// Signing in through the real sign-in screen against the local service: sign-up and the
// verification link, e-mail codes with their cool-down and refusals, an unverified password
// sign-in, and a password reset.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { countMails, expectSignedIn, isCodeMail, isLinkMail, nextMail, openApp, signInWithPassword } from "./signInApp";

let service: Service;
let browser: Browser;
let verified: Account;

beforeAll(async () => {
  [service, browser] = await Promise.all([startService(), launchChromium()]);
  verified = await createVerifiedAccount(service);
});
afterAll(async () => {
  await browser?.close();
  await service?.stop();
});

async function signUpUnverified(account: Account): Promise<void> {
  const reply = await fetch(`${service.api}/api/auth/sign-up/email`, {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify(account),
  });
  expect(reply.status).toBe(200);
}

/**
 * Where a mailed link sends the browser. The route that re-targets the build's fixed origins
 * does not see redirects, so the test follows the service's redirect itself.
 */
async function linkDestination(link: string): Promise<string> {
  const reply = await fetch(link, { redirect: "manual" });
  expect(reply.status).toBe(302);
  return reply.headers.get("location")!;
}

async function sendCode(page: Page, email: string): Promise<void> {
  await page.getByLabel("Email").fill(email);
  await page.getByRole("button", { name: "Send code" }).click();
  await page.getByRole("heading", { name: "Check your email" }).waitFor();
}

async function enterCode(page: Page, code: string): Promise<void> {
  await page.getByLabel("Code").fill(code);
  await page.getByRole("button", { name: "Sign in", exact: true }).click();
}

describe("the theme key", () => {
  test("switches the theme on the sign-in screen, but not while typing the address", async () => {
    const { context, page } = await openApp(browser, service);
    const heading = page.getByRole("heading", { name: "Sign in" });
    await heading.waitFor();
    const dark = () => page.evaluate(() => document.documentElement.classList.contains("dark"));
    const before = await dark();

    await page.getByLabel("Email").fill("ada@example.com");
    await page.getByLabel("Email").press("d");
    expect(await dark()).toBe(before);

    await heading.click();
    await page.keyboard.press("d");
    await expect.poll(dark).toBe(!before);
    await context.close();
  });
});

describe("sign-up", () => {
  test("the verification link from the mailbox, then \"I've verified my email\" signs in", async () => {
    const account = newAccount("signup");
    const { context, page } = await openApp(browser, service);
    await page.getByRole("button", { name: "Create an account" }).click();
    await page.getByLabel("Email").fill("not an address");
    await page.getByRole("button", { name: "Continue", exact: true }).click();
    await page.getByText("Enter a valid email address.").waitFor();
    await page.getByLabel("Email").fill(account.email);
    await page.getByRole("button", { name: "Continue", exact: true }).click();
    await page.getByLabel("Name").fill(account.name);
    await page.getByRole("button", { name: "Continue", exact: true }).click();
    await page.getByLabel("Password", { exact: true }).fill("short");
    await page.getByRole("button", { name: "Create account" }).click();
    await page.getByText("Password must be at least 8 characters.").waitFor();
    await page.getByLabel("Password", { exact: true }).fill(account.password);
    await page.getByRole("button", { name: "Create account" }).click();
    await page.getByRole("heading", { name: "Verify your email" }).waitFor();
    await page.getByText(`We sent a link to ${account.email}. Open it, then come back here.`).waitFor();

    // The link is opened the way a mail program would: in another tab.
    const mail = await nextMail(service, account.email, isLinkMail);
    const linkTab = await context.newPage();
    await linkTab.goto(mail.link!);
    await linkTab.getByText("Email verified.").waitFor();
    expect(new URL(linkTab.url()).search).toBe("");

    await page.bringToFront();
    await page.getByRole("button", { name: "I've verified my email" }).click();
    await expectSignedIn(page, account.name);
    await context.close();
  });

  test("a password sign-in of an unverified address lands on \"Verify your email\"", async () => {
    const account = newAccount("unverified");
    await signUpUnverified(account);
    const { context, page } = await openApp(browser, service);
    await signInWithPassword(page, account.email, account.password);
    await page.getByRole("heading", { name: "Verify your email" }).waitFor();

    await page.getByRole("button", { name: "I've verified my email" }).click();
    await page.getByText("Your email isn't verified yet. Open the newest link we sent, then try again.").waitFor();

    const mail = await nextMail(service, account.email, isLinkMail);
    expect((await fetch(mail.link!, { redirect: "manual" })).status).toBeLessThan(400);
    await page.getByRole("button", { name: "I've verified my email" }).click();
    await expectSignedIn(page, account.name);
    await context.close();
  });
});

describe("e-mail codes", () => {
  test("a code signs in; the resend link cools down for 30 s", async () => {
    const { context, page } = await openApp(browser, service);
    await sendCode(page, verified.email);
    const resend = page.getByRole("button", { name: /^Send a new code/ });
    expect(await resend.textContent()).toBe("Send a new code in 30s");
    expect(await resend.isDisabled()).toBe(true);
    await expect.poll(() => resend.textContent(), { timeout: 5_000 }).toMatch(/^Send a new code in 2\ds$/);

    const mail = await nextMail(service, verified.email, isCodeMail);
    await enterCode(page, mail.code!);
    await expectSignedIn(page, verified.name);
    await context.close();
  });

  test("a wrong code, then too many tries", async () => {
    const { context, page } = await openApp(browser, service);
    await sendCode(page, verified.email);
    const mail = await nextMail(service, verified.email, isCodeMail);
    const wrong = mail.code === "000000" ? "111111" : "000000";
    const tries = () => service.output().match(/POST \/api\/auth\/sign-in\/email-otp /g)?.length ?? 0;
    const before = tries();
    await enterCode(page, wrong);
    await expect.poll(() => page.getByRole("alert").textContent()).toBe("That code isn't right.");
    // The service allows three tries per code; after them even the right code is refused.
    for (const attempt of [2, 3]) {
      await enterCode(page, wrong);
      await expect.poll(tries).toBe(before + attempt);
    }
    await enterCode(page, mail.code!);
    await expect.poll(() => page.getByRole("alert").textContent()).toBe("Too many tries. Send a new code.");
    await context.close();
  });
});

describe("password reset", () => {
  test("the reset link opens \"Set a new password\", and the new password signs in", async () => {
    const account = await createVerifiedAccount(service, newAccount("reset"));
    const { context, page } = await openApp(browser, service);
    const before = await countMails(service, account.email, isLinkMail);
    await page.getByRole("button", { name: "Use password instead" }).click();
    await page.getByRole("button", { name: "Forgot password?" }).click();
    await page.getByRole("heading", { name: "Reset your password" }).waitFor();
    await page.getByLabel("Email").fill(account.email);
    await page.getByRole("button", { name: "Send reset link" }).click();
    await page.getByText(`If an account exists for ${account.email}, a reset link is on its way.`).waitFor();

    const mail = await nextMail(service, account.email, isLinkMail, before);
    await page.goto(await linkDestination(mail.link!));
    await page.getByRole("heading", { name: "Set a new password" }).waitFor();
    expect(new URL(page.url()).searchParams.get("token")).toBeNull();
    const newPassword = `${account.password} renewed`;
    await page.getByLabel("New password").fill(newPassword);
    await page.getByRole("button", { name: "Update password" }).click();
    await page.getByText("Password updated. Sign in with your new password.").waitFor();

    await page.getByLabel("Password", { exact: true }).fill(account.password);
    await page.getByLabel("Email").fill(account.email);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await page.getByRole("alert").waitFor();
    await page.getByLabel("Password", { exact: true }).fill(newPassword);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await expectSignedIn(page, account.name);
    await context.close();
  });
});
