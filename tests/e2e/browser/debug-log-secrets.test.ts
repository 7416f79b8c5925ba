// No credential reaches the debug log. With debug mode on, a person signs in with a password,
// signs out, signs in again with an e-mailed one-time code, and the page then uses the session
// bearer and the access token the way the application does (bearer headers, the chat socket
// and a download carrying the token in the address). The recorded log, as the "Runtime logs"
// view shows it and as "Copy all" copies it, is then searched for every secret the run used.
import type { Browser, BrowserContext, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, newAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { BUILT_API, BUILT_WEB, isCodeMail, nextMail } from "./signInApp";

let service: Service;
let browser: Browser;
let account: Account;

beforeAll(async () => {
  [service, browser] = await Promise.all([startService(), launchChromium()]);
  account = await createVerifiedAccount(service, newAccount("debuglog-secrets"));
});
afterAll(async () => {
  await browser?.close();
  await service?.stop();
});

/** The built interface with debug mode on and developer settings unlocked, opened on the developer view. */
async function openDeveloperView(): Promise<{ context: BrowserContext; page: Page }> {
  const context = await browser.newContext();
  await context.grantPermissions(["clipboard-read", "clipboard-write"], { origin: BUILT_WEB });
  const api = new URL(service.api);
  const web = new URL(service.web);
  await context.route(/^http:\/\/127\.0\.0\.1:(8686|8687)\//, (route) => {
    const url = new URL(route.request().url());
    url.port = url.port === "8686" ? api.port : web.port;
    return route.continue({ url: url.href });
  });
  await context.addInitScript(() => {
    localStorage.setItem("velto:debug-mode-enabled", "true");
    localStorage.setItem("velto:developer-unlocked", "true");
  });
  const page = await context.newPage();
  await page.goto(`${BUILT_WEB}/#/settings/developer`);
  return { context, page };
}

describe("debug log and credentials", () => {
  test("a password sign-in, a code sign-in and token use leave no secret in the log", async () => {
    const { context, page } = await openDeveloperView();
    const secrets = new Set<string>([account.password]);
    // Every session bearer and access token the service hands this page.
    page.on("response", async (response) => {
      const bearer = response.headers()["set-auth-token"];
      if (bearer) secrets.add(bearer);
      if (response.url().includes("/api/auth/vault-token")) {
        const body = (await response.json().catch(() => null)) as { token?: string } | null;
        if (body?.token) secrets.add(body.token);
      }
    });

    // 1. Password.
    await page.getByRole("heading", { name: "Sign in" }).waitFor();
    await page.getByRole("button", { name: "Use password instead" }).click();
    await page.getByLabel("Email").fill(account.email);
    await page.getByLabel("Password", { exact: true }).fill(account.password);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await page.getByRole("heading", { name: "Runtime logs" }).waitFor({ timeout: 20_000 });
    const sessionCookies = async () => (await context.cookies()).filter((cookie) => cookie.value.length >= 16).map((cookie) => cookie.value);
    const firstSession = await sessionCookies();
    expect(firstSession.length).toBeGreaterThan(0);
    firstSession.forEach((value) => secrets.add(value));

    // 2. Out, and back in with a one-time code.
    await page.getByRole("button", { name: "Sign out" }).first().click();
    await page.getByRole("heading", { name: "Sign in" }).waitFor({ timeout: 20_000 });
    if (await page.getByRole("button", { name: "Use a code instead" }).isVisible()) {
      await page.getByRole("button", { name: "Use a code instead" }).click();
    }
    await page.getByLabel("Email").fill(account.email);
    await page.getByRole("button", { name: "Send code" }).click();
    const mail = await nextMail(service, account.email, isCodeMail);
    secrets.add(mail.code!);
    await page.getByLabel("Code").fill(mail.code!);
    await page.getByRole("button", { name: "Sign in", exact: true }).click();
    await page.getByRole("heading", { name: "Runtime logs" }).waitFor({ timeout: 20_000 });
    // In a browser the session travels as a cookie; its value is the bearer the shell would hold.
    const [session] = await sessionCookies();
    (await sessionCookies()).forEach((value) => secrets.add(value));

    // 3. Use the tokens the way the application does.
    const accessToken = await page.evaluate(
      async ({ apiBase, session }) => {
        const reply = await fetch(`${apiBase}/api/auth/vault-token`, { credentials: "include" });
        const { token } = (await reply.json()) as { token: string };
        await fetch(`${apiBase}/v1/accounts/me`, { headers: { Authorization: `Bearer ${token}` } });
        await fetch(`${apiBase}/v1/vault/items/01HZZZZZZZZZZZZZZZZZZZZZZZ/download?token=${encodeURIComponent(token)}&inline=1`).catch(() => undefined);
        await new Promise<void>((done) => {
          const socket = new WebSocket(`${apiBase.replace(/^http/, "ws")}/api/agent/ws/chat?token=${encodeURIComponent(token)}&session_id=home`);
          const finish = () => {
            socket.close();
            done();
          };
          socket.addEventListener("open", finish);
          socket.addEventListener("error", finish);
          setTimeout(finish, 3_000);
        });
        // A careless log line is masked too.
        console.error("download failed:", `${apiBase}/v1/files/x?token=${token}`, { token, authorization: `Bearer ${session}` });
        return token;
      },
      { apiBase: BUILT_API, session },
    );
    secrets.add(accessToken);

    // The recorded log, as the view shows it and as "Copy all" copies it.
    const entries = page.getByTestId("runtime-logs-entries");
    await expect.poll(() => entries.innerText(), { timeout: 10_000 }).toContain("/ws/chat?token=***");
    await page.getByRole("button", { name: "Copy all" }).click();
    await page.getByRole("button", { name: "Copied" }).waitFor();
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    const shown = await entries.innerText();

    // The log really holds this run: both sign-ins, the token fetch, the masked download and socket.
    for (const text of [copied, shown]) {
      expect(text).toContain("/api/auth/sign-in/email");
      expect(text).toContain("/api/auth/sign-in/email-otp");
      expect(text).toContain("/api/auth/vault-token");
      expect(text).toContain("/download?token=***&inline=1");
      expect(text).toContain("download failed:");
    }
    // In a browser there is no log file to name.
    expect(await page.getByText(/Saved locally to/).count()).toBe(0);

    expect(secrets.size).toBeGreaterThanOrEqual(5);
    for (const secret of secrets) {
      expect(copied, "a secret reached the copied log").not.toContain(secret);
      expect(shown, "a secret reached the shown log").not.toContain(secret);
      expect(copied).not.toContain(encodeURIComponent(secret));
    }
    await context.close();
  });
});
