// The signed-in session in the browser: the "Confirm it's you" prompt repeating a refused
// request, profiles created and switched, a sign-in service that is briefly unavailable, and
// sign-out clearing what it must.
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { createVerifiedAccount, type Account } from "../support/account";
import { launchChromium } from "../support/browser";
import { startService, type Service } from "../support/service";
import { expectSignedIn, openApp, signInWithPassword } from "./signInApp";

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

async function signedInPage(): Promise<{ page: Page; close(): Promise<void> }> {
  const { context, page } = await openApp(browser, service);
  await signInWithPassword(page, account.email, account.password);
  await expectSignedIn(page, account.name);
  return { page, close: () => context.close() };
}

describe("Confirm it's you", () => {
  test("a request refused for confirmation is repeated once the password confirms", async () => {
    // The secure-account check after sign-in is the first sign-in API call of the frame.
    await service.injectFault({ path: "/api/auth/second-factor-status", kind: "confirmation_required", times: 1 });
    const { context, page } = await openApp(browser, service);
    await signInWithPassword(page, account.email, account.password);
    const dialog = page.getByRole("dialog", { name: "Confirm it's you" });
    await dialog.waitFor();
    await dialog.getByLabel("Password", { exact: true }).fill(account.password);
    await dialog.getByRole("button", { name: "Confirm" }).click();
    await dialog.waitFor({ state: "hidden" });
    await expectSignedIn(page, account.name);
    expect(service.output()).toMatch(/POST \/api\/auth\/confirm\/password 200/);
    expect(service.output().match(/GET \/api\/auth\/second-factor-status \d+/g)?.length).toBeGreaterThanOrEqual(2);
    await context.close();
  });
});

describe("profiles", () => {
  test("a new profile is created and switched to", async () => {
    const { page, close } = await signedInPage();
    await page.getByRole("button", { name: "Personal" }).click();
    await page.getByRole("menuitem", { name: "New profile" }).click();
    const dialog = page.getByRole("dialog", { name: "New profile" });
    await dialog.getByLabel("Profile name").fill("Work");
    await dialog.getByRole("button", { name: "Create profile" }).click();
    await dialog.waitFor({ state: "hidden" });

    await page.getByRole("button", { name: "Personal" }).click();
    await page.getByRole("menuitemradio", { name: "Work" }).click();
    // A new profile starts with its own onboarding.
    await page.getByRole("button", { name: "Skip for now" }).click();
    await page.getByRole("button", { name: "Work" }).waitFor();
    const list = await page.evaluate(async () => (await fetch("http://127.0.0.1:8686/api/auth/profiles", { credentials: "include" })).json());
    const work = list.profiles.find((profile: { name: string }) => profile.name === "Work");
    expect(list.activeProfileId).toBe(work.id);
    await close();
  });
});

describe("a sign-in service that is briefly unavailable", () => {
  test("keeps the user signed in and on the device, and the next read finds the session again", async () => {
    const { page, close } = await signedInPage();
    const sessionReads: number[] = [];
    page.on("response", (response) => {
      if (response.url().includes("/api/auth/get-session")) sessionReads.push(response.status());
    });
    await service.injectFault({ path: "/api/auth/get-session", method: "GET", kind: "auth_unavailable", times: 20 });
    try {
      await page.reload();
      // The read waits out "AUTH_UNAVAILABLE" four times, then gives up for now.
      await expect.poll(() => sessionReads.filter((status) => status === 503).length, { timeout: 30_000 }).toBeGreaterThanOrEqual(4);
      await page.waitForTimeout(500);
      expect(await page.getByRole("heading", { name: "Sign in" }).count()).toBe(0);
      expect(await page.getByTestId("user-name").textContent()).toBe(account.name);
      const kept = await page.evaluate(() => ({ ...localStorage }));
      expect(kept["velto.auth.known"]).toBe("1");
      expect(JSON.parse(kept["velto.auth.session-user"]).email).toBe(account.email);
    } finally {
      await service.clearFaults();
    }
    // Read again on its own, the session answers.
    await expect.poll(() => sessionReads.includes(200), { timeout: 40_000 }).toBe(true);
    expect(await page.getByTestId("user-name").textContent()).toBe(account.name);
    await close();
  });
});

describe("sign-out", () => {
  test("ends the session on the service and clears the device", async () => {
    const { page, close } = await signedInPage();
    // A persisted query cache, as the boot code keeps one.
    await page.evaluate(
      () =>
        new Promise<void>((done, fail) => {
          const open = indexedDB.open("keyval-store");
          open.onupgradeneeded = () => open.result.createObjectStore("keyval");
          open.onsuccess = () => {
            const put = open.result.transaction("keyval", "readwrite").objectStore("keyval").put({ clientState: {} }, "velto-query-cache-v1");
            put.onsuccess = () => done();
            put.onerror = () => fail(put.error);
          };
        }),
    );
    const before = await page.evaluate(() => ({ ...localStorage }));
    expect(before["velto.auth.known"]).toBe("1");
    expect(JSON.parse(before["velto.auth.session-user"]).email).toBe(account.email);
    const cookie = (await page.context().cookies()).find((c) => c.name === "velto_session")!;

    await page.getByRole("button", { name: "Sign out" }).click();
    await page.getByRole("heading", { name: "Sign in" }).waitFor();

    const after = await page.evaluate(async () => {
      const cached = await new Promise((done) => {
        const open = indexedDB.open("keyval-store");
        open.onsuccess = () => {
          const get = open.result.transaction("keyval").objectStore("keyval").get("velto-query-cache-v1");
          get.onsuccess = () => done(get.result ?? null);
        };
      });
      return { storage: { ...localStorage }, cached };
    });
    expect(after.storage["velto.auth.known"]).toBeUndefined();
    expect(after.storage["velto.auth.session-user"]).toBeUndefined();
    expect(after.cached).toBeNull();
    // The old cookie no longer names a session on the service.
    const session = await fetch(`${service.api}/api/auth/get-session`, { headers: { Cookie: `velto_session=${cookie.value}` } });
    expect(await session.json()).toBeNull();
    await close();
  });
});
