// Passkeys in the browser, with Chromium's virtual authenticator: one added from the
// "Secure your account" screen, then used on the sign-in screen, and refused once the
// service has forgotten it.
//
// Browsers refuse an IP address as a relying party id and the service takes the id from the
// page's host, so these pages are served from `localhost`. The build calls the fixed
// 127.0.0.1:8686 / 8687, so the interface's code is handed to the page with those two
// origins replaced by `localhost` and the service's real ports: every request then goes
// straight to the service from a `localhost` page, and its cookie is an ordinary
// same-site cookie of `localhost`.
import type { Browser, BrowserContext, CDPSession, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, signInForBearer, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { sleep } from "../support/wait";
import { BUILT_API, BUILT_WEB, expectSignedIn, signInWithPassword } from "./signInApp";

let service: Service;
let browser: Browser;

beforeAll(async () => {
  // With a second factor required, a password sign-in offers "Use a passkey instead".
  [service, browser] = await Promise.all([startService(["--require-second-factor"]), launchChromium()]);
});
afterAll(async () => {
  await browser?.close();
  await service?.stop();
});

const onLocalhost = (address: string) => {
  const url = new URL(address);
  url.hostname = "localhost";
  return url.origin;
};

/** The built interface on a `localhost` origin, with a virtual platform authenticator. */
async function openOnLocalhost(): Promise<{ context: BrowserContext; page: Page; cdp: CDPSession; authenticatorId: string }> {
  const api = onLocalhost(service.api);
  const web = onLocalhost(service.web);
  const context = await browser.newContext();
  let rewritten = 0;
  await context.route(`${web}/assets/*.js`, async (route) => {
    const response = await route.fetch();
    const code = await response.text();
    if (!code.includes(BUILT_API) && !code.includes(BUILT_WEB)) return route.fulfill({ response, body: code });
    rewritten += 1;
    return route.fulfill({ response, body: code.replaceAll(BUILT_API, api).replaceAll(BUILT_WEB, web) });
  });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send("WebAuthn.enable");
  const authenticatorId = await addAuthenticator(cdp);
  await page.goto(web + "/");
  await page.getByRole("heading", { name: "Sign in" }).waitFor();
  // The endpoints really were moved: otherwise the page would call 127.0.0.1 and the test
  // would prove nothing about passkeys.
  expect(rewritten).toBeGreaterThan(0);
  return { context, page, cdp, authenticatorId };
}

async function addAuthenticator(cdp: CDPSession): Promise<string> {
  const { authenticatorId } = await cdp.send("WebAuthn.addVirtualAuthenticator", {
    options: { protocol: "ctap2", transport: "internal", hasResidentKey: true, hasUserVerification: true, isUserVerified: true },
  });
  return authenticatorId;
}

async function credentials(cdp: CDPSession, authenticatorId: string) {
  return (await cdp.send("WebAuthn.getCredentials", { authenticatorId })).credentials;
}

async function apiAs(bearer: string, method: string, path: string, body?: unknown): Promise<Response> {
  return fetch(`${service.api}/api/auth${path}`, {
    method,
    headers: { Authorization: `Bearer ${bearer}`, ...(body === undefined ? {} : { "Content-Type": "application/json" }) },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
}

async function passkeysOf(account: Account): Promise<{ id: string; credentialID: string }[]> {
  const bearer = await signInForBearer(service, account);
  const reply = await apiAs(bearer, "GET", "/passkey/list-user-passkeys");
  expect(reply.status).toBe(200);
  return reply.json();
}

/** Signs in with the password, adds a passkey on the secure-account screen, and signs out. */
async function registerThenSignOut(account: Account) {
  const opened = await openOnLocalhost();
  const { page, cdp, authenticatorId } = opened;
  await signInWithPassword(page, account.email, account.password);
  await page.getByRole("heading", { name: "Secure your account" }).waitFor();
  expect(await credentials(cdp, authenticatorId)).toHaveLength(0);
  await page.getByRole("button", { name: "Use a passkey instead" }).click();
  // With a passkey the account no longer needs a second factor: the gate lets the user in.
  await expectSignedIn(page, account.name);
  expect(service.output()).toMatch(/POST \/api\/auth\/passkey\/verify-registration 200/);

  const kept = await credentials(cdp, authenticatorId);
  expect(kept).toHaveLength(1);
  expect(kept[0].rpId).toBe("localhost");
  expect(kept[0].isResidentCredential).toBe(true);
  const registered = await passkeysOf(account);
  expect(registered).toHaveLength(1);
  expect(Buffer.from(registered[0].credentialID, "base64url").equals(Buffer.from(kept[0].credentialId, "base64"))).toBe(true);

  const session = (await page.context().cookies()).find((cookie) => cookie.name === "velto_session");
  expect(session?.domain).toBe("localhost");

  // The sign-in screen also offers passkeys in the e-mail field's suggestions when the browser
  // has an authenticator, and the virtual one would answer that request at once. So the device
  // is out of reach while the screen decides, then comes back holding the same passkey, for the
  // "Sign in with passkey" button to use.
  await cdp.send("WebAuthn.removeVirtualAuthenticator", { authenticatorId });
  await page.getByRole("button", { name: "Sign out" }).click();
  await page.getByRole("heading", { name: "Sign in" }).waitFor();
  expect((await page.context().cookies()).find((cookie) => cookie.name === "velto_session")).toBeUndefined();
  await expect.poll(() => page.getByRole("button", { name: "Sign in with passkey" }).isEnabled(), { timeout: 15_000 }).toBe(true);
  await sleep(500);
  const back = await addAuthenticator(cdp);
  await cdp.send("WebAuthn.addCredential", { authenticatorId: back, credential: kept[0] });
  return { ...opened, authenticatorId: back, registered: registered[0] };
}

const optionsRequests = () => service.output().match(/ \/api\/auth\/passkey\/generate-authenticate-options 200/g)?.length ?? 0;

describe("passkeys", () => {
  test("a passkey added after a password sign-in signs the user in again", async () => {
    const account = await createVerifiedAccount(service);
    const { context, page, cdp, authenticatorId } = await registerThenSignOut(account);
    const signCount = (await credentials(cdp, authenticatorId))[0].signCount;

    const offered = optionsRequests();
    await page.getByRole("button", { name: "Sign in with passkey" }).click();
    await expectSignedIn(page, account.name);
    // Exactly one ceremony: the button's, not a suggestion answered behind the test's back.
    expect(optionsRequests()).toBe(offered + 1);
    expect(service.output()).toMatch(/POST \/api\/auth\/passkey\/verify-authentication 200/);
    // The authenticator really signed an assertion, and the session is a real one.
    expect((await credentials(cdp, authenticatorId))[0].signCount).toBeGreaterThan(signCount);
    const me = await page.evaluate(async (api) => (await fetch(`${api}/api/auth/get-session`, { credentials: "include" })).json(), onLocalhost(service.api));
    expect(me?.user?.email).toBe(account.email);
    // A passkey sign-in is no password sign-in: no second factor is asked for.
    expect(await page.getByRole("heading", { name: "Secure your account" }).isVisible()).toBe(false);
    await context.close();
  });

  test("a passkey the service has removed no longer signs in", async () => {
    const account = await createVerifiedAccount(service);
    const { context, page, cdp, authenticatorId, registered } = await registerThenSignOut(account);

    // Removed on the service (a fresh confirmation is needed); the device still holds it.
    const bearer = await signInForBearer(service, account);
    expect((await apiAs(bearer, "POST", "/confirm/password", { password: account.password })).status).toBe(200);
    expect((await apiAs(bearer, "POST", "/passkey/delete-passkey", { id: registered.id })).status).toBe(200);
    expect(await passkeysOf(account)).toHaveLength(0);
    expect(await credentials(cdp, authenticatorId)).toHaveLength(1);

    await page.getByRole("button", { name: "Sign in with passkey" }).click();
    // The ceremony in the browser succeeded; the refusal is the service's, and the screen
    // shows its sentence (the generic "Passkey sign in failed." is for failed ceremonies).
    await expect.poll(() => page.getByRole("alert").allInnerTexts(), { timeout: 15_000 }).toEqual(["This passkey is not registered with Velto."]);
    expect(service.output()).toMatch(/POST \/api\/auth\/passkey\/verify-authentication 401/);
    await page.getByRole("heading", { name: "Sign in" }).waitFor();
    expect((await context.cookies()).find((cookie) => cookie.name === "velto_session")).toBeUndefined();
    await context.close();
  });
});
