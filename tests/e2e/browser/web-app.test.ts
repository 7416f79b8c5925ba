// The hosted web application in an ordinary browser: the service serves the built start
// page on its web origin, and a page there signs in with cookies and calls the API on the
// other origin, so CORS is checked by Chromium itself.
import { createServer, type Server } from "node:http";
import type { AddressInfo } from "node:net";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";

let service: Service;
let browser: Browser;
let account: Account;
beforeAll(async () => {
  [service, browser] = await Promise.all([startService(), launchChromium()]);
  account = await createVerifiedAccount(service);
});
afterAll(async () => {
  await browser?.close();
  await service?.stop();
});

async function openStartPage(): Promise<Page> {
  const page = await browser.newPage();
  const reply = await page.goto(`${service.web}/`);
  expect(reply?.status()).toBe(200);
  return page;
}

describe("start page", () => {
  test("the built start page loads from the web origin", async () => {
    const page = await openStartPage();
    const errors: string[] = [];
    page.on("pageerror", (error) => errors.push(error.message));
    await page.reload();
    expect(await page.title()).toBe("Velto");
    await expect.poll(() => page.evaluate(() => document.getElementById("root")?.childElementCount ?? 0)).toBeGreaterThan(0);
    expect(errors).toEqual([]);
    await page.close();
  });
});

describe("signed-in calls across origins", () => {
  test("cookie sign-in, then vault token, /health and /v1/me with the bearer", async () => {
    const page = await openStartPage();
    const outcome = await page.evaluate(
      async ({ api, email, password }) => {
        const signIn = await fetch(`${api}/api/auth/sign-in/email`, {
          method: "POST",
          credentials: "include",
          headers: { "Content-Type": "application/json" },
          body: JSON.stringify({ email, password }),
        });
        // No bearer is sent from here on: only the session cookie can authorise this call.
        const tokenReply = await fetch(`${api}/api/auth/vault-token`, { credentials: "include" });
        const { token } = await tokenReply.json();
        const health = await fetch(`${api}/health`);
        const me = await fetch(`${api}/v1/me`, { headers: { Authorization: `Bearer ${token}` } });
        const signedIn = await signIn.json();
        return {
          signIn: signIn.status,
          userId: signedIn?.user?.id,
          sessionHeaderVisible: signIn.headers.get("set-auth-token") !== null,
          token: tokenReply.status,
          isJwt: typeof token === "string" && token.split(".").length === 3,
          health: health.status,
          me: me.status,
          meBody: await me.json(),
        };
      },
      { api: service.api, email: account.email, password: account.password },
    );
    expect(outcome).toMatchObject({ signIn: 200, token: 200, isJwt: true, health: 200, me: 200 });
    // The exposed header list lets the shell read its bearer; a browser sees it too.
    expect(outcome.sessionHeaderVisible).toBe(true);
    expect(outcome.meBody.success).toBe(true);
    // The token names the user who signed in, so /v1/me answers for that user.
    expect(outcome.userId).toEqual(expect.any(String));
    expect(outcome.meBody.data.user_id).toBe(outcome.userId);
    await page.close();
  });

  test("without the session cookie the vault token is refused", async () => {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${service.web}/`);
    const status = await page.evaluate(
      async (api) => (await fetch(`${api}/api/auth/vault-token`, { credentials: "include" })).status,
      service.api,
    );
    expect(status).toBe(401);
    await context.close();
  });
});

describe("origins the service does not know", () => {
  // 127.0.0.2 is loopback too, so nothing but CORS stands between that page and the service.
  let foreign: Server;
  let foreignOrigin: string;
  beforeAll(async () => {
    foreign = createServer((_request, response) => {
      response.writeHead(200, { "Content-Type": "text/html" });
      response.end("<!doctype html><title>another site</title>");
    });
    await new Promise<void>((resolve) => foreign.listen(0, "127.0.0.2", resolve));
    foreignOrigin = `http://127.0.0.2:${(foreign.address() as AddressInfo).port}`;
  });
  afterAll(async () => {
    await new Promise((resolve) => foreign.close(resolve));
  });

  test.each([
    ["a simple GET", "health", {}],
    ["a credentialed sign-in", "api/auth/sign-in/email", { method: "POST", credentials: "include", headers: { "Content-Type": "application/json" }, body: "{}" }],
  ])("%s from another origin is refused by the browser", async (_what, path, init) => {
    const page = await browser.newPage();
    const messages: string[] = [];
    page.on("console", (message) => messages.push(message.text()));
    await page.goto(`${foreignOrigin}/`);
    const outcome = await page.evaluate(
      async ({ url, init }) => {
        try {
          const reply = await fetch(url, init as RequestInit);
          return `answered ${reply.status}`;
        } catch (error) {
          return `refused: ${(error as Error).message}`;
        }
      },
      { url: `${service.api}/${path}`, init },
    );
    expect(outcome).toBe("refused: Failed to fetch");
    await expect.poll(() => messages.join("\n")).toContain("CORS policy");
    await page.close();
  });
});
