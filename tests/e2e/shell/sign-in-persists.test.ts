// Signing in inside the real shell and staying signed in: the built interface calls the
// service at its fixed address (127.0.0.1:8686), so the service of this file binds that port.
// The person types e-mail and password into the sign-in screen, the session bearer lands in
// the web view's local storage under $XDG_DATA_HOME/com.velto, and a second launch in the
// same folder opens signed in without anything typed. Signing out removes the bearer.
import { rmSync } from "node:fs";
import { createServer } from "node:net";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { startService, type Service } from "../support/service";
import { launchShell, type Shell } from "../support/shell";
import { waitFor } from "../support/wait";
import type { ElementRef, WebDriverSession } from "../support/webdriver";

const BUILT_API_PORT = 8686;
const SESSION_TOKEN_KEY = "velto.auth.session-token";

let service: Service;
let account: Account;
let shell: Shell | undefined;
let folder: string | undefined;

/** Fails with a clear message when something else already listens on the build's API port. */
async function requirePortFree(port: number): Promise<void> {
  await new Promise<void>((resolve, reject) => {
    const probe = createServer();
    probe.once("error", (error: NodeJS.ErrnoException) =>
      reject(
        new Error(
          `port ${port} on 127.0.0.1 is taken (${error.code}): the shell's build calls the service there, ` +
            `so this test needs it free. Stop whatever listens on ${port} and run again.`,
        ),
      ),
    );
    probe.listen(port, "127.0.0.1", () => probe.close(() => resolve()));
  });
}

beforeAll(async () => {
  await requirePortFree(BUILT_API_PORT);
  service = await startService([], { port: BUILT_API_PORT });
  expect(new URL(service.api).port).toBe(String(BUILT_API_PORT));
  account = await createVerifiedAccount(service, newAccount("shell-signin"));
});
afterAll(async () => {
  await shell?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
  await service?.stop();
});

const storedToken = (driver: WebDriverSession) =>
  driver.execute<string | null>("return localStorage.getItem(arguments[0])", SESSION_TOKEN_KEY);

/** The name in the signed-in application frame, or undefined while that frame is not shown. */
const shownUserName = async (driver: WebDriverSession) =>
  (await driver.execute<string | null>("const el = document.querySelector('[data-testid=\"user-name\"]'); return el ? el.textContent : null")) ??
  undefined;

/** The visible button whose text is exactly `label`, or undefined. */
async function button(driver: WebDriverSession, label: string): Promise<ElementRef | undefined> {
  const found = await driver.execute<ElementRef | null>(
    // A button's name is its text or, for an icon button, its label.
    `return Array.from(document.querySelectorAll("button")).find((b) => (b.textContent.trim() || b.getAttribute("aria-label")) === arguments[0] && b.offsetParent !== null) || null`,
    label,
  );
  return found ?? undefined;
}

async function headingShown(driver: WebDriverSession, text: string): Promise<boolean> {
  return driver.execute<boolean>(
    `return Array.from(document.querySelectorAll("h1, h2, h3")).some((h) => h.textContent.trim() === arguments[0])`,
    text,
  );
}

/**
 * Clicks into the field, then types `text` through the editing pipeline (insertText fires
 * beforeinput and input as a keyboard would), and returns what the field then holds.
 */
async function typeInto(driver: WebDriverSession, css: string, text: string): Promise<string> {
  const field = await driver.findElement(css);
  await driver.click(field);
  return driver.execute<string>(
    `const field = arguments[0];
     field.focus();
     field.select();
     document.execCommand("insertText", false, arguments[1]);
     return field.value;`,
    field,
    text,
  );
}

/** Asks the service whom a bearer belongs to; null when it is not a live session. */
async function sessionEmail(bearer: string): Promise<string | null> {
  const reply = await fetch(`${service.api}/api/auth/get-session`, { headers: { Authorization: `Bearer ${bearer}` } });
  if (!reply.ok) return null;
  const body = (await reply.json().catch(() => null)) as { user?: { email?: string } } | null;
  return body?.user?.email ?? null;
}

describe("signing in inside the shell", () => {
  let tokenAfterSignIn: string;

  test("e-mail and password typed into the sign-in screen sign in and store the session bearer", async () => {
    shell = await launchShell({ keepFolder: true });
    folder = shell.root;
    const driver = shell.driver;

    await waitFor("the sign-in screen", () => headingShown(driver, "Sign in"), { timeoutMs: 20_000 });
    expect(await storedToken(driver)).toBeNull();
    expect(await shownUserName(driver)).toBeUndefined();

    const usePassword = await button(driver, "Use password instead");
    if (usePassword) await driver.click(usePassword);
    expect(await typeInto(driver, 'input[name="email"]', account.email)).toBe(account.email);
    expect(await typeInto(driver, 'input[name="password"]', account.password)).toBe(account.password);

    const signIn = await button(driver, "Sign in");
    expect(signIn).toBeDefined();
    await driver.click(signIn!);

    const name = await waitFor("the application frame to show the signed-in user", () => shownUserName(driver), {
      timeoutMs: 20_000,
      lastSeen: () => service.output().slice(-1_000),
    });
    expect(name).toBe(account.name);
    expect(await driver.execute<string>("return document.body.innerText")).toContain(account.email);

    const token = await storedToken(driver);
    expect(token).toBeTruthy();
    tokenAfterSignIn = token!;
    // The stored bearer is a live session of this account on the service, not just any string.
    expect(await sessionEmail(tokenAfterSignIn)).toBe(account.email);
  });

  test("a new launch in the same folder opens signed in without anything typed", async () => {
    expect(tokenAfterSignIn).toBeTruthy();
    await shell!.close();
    shell = undefined;
    shell = await launchShell({ root: folder, keepFolder: true });
    const driver = shell.driver;

    expect(await storedToken(driver)).toBe(tokenAfterSignIn);
    const name = await waitFor("the application frame after the restart", () => shownUserName(driver), {
      timeoutMs: 20_000,
      lastSeen: () => service.output().slice(-1_000),
    });
    expect(name).toBe(account.name);
    expect(await headingShown(driver, "Sign in")).toBe(false);
    expect(await sessionEmail(tokenAfterSignIn)).toBe(account.email);
  });

  test("signing out removes the bearer and ends the session", async () => {
    expect(tokenAfterSignIn).toBeTruthy();
    expect(shell).toBeDefined();
    const driver = shell!.driver;
    expect(await shownUserName(driver)).toBe(account.name);
    expect(await storedToken(driver)).toBe(tokenAfterSignIn);
    const signOut = await waitFor("the Sign out button", () => button(driver, "Sign out"));
    await driver.click(signOut);

    await waitFor("the sign-in screen after signing out", () => headingShown(driver, "Sign in"), { timeoutMs: 20_000 });
    await waitFor("the bearer to leave local storage", async () => (await storedToken(driver)) === null);
    expect(await shownUserName(driver)).toBeUndefined();
    expect(await sessionEmail(tokenAfterSignIn)).toBeNull();
  });
});
