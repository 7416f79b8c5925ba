// The interface's request layer (web/platform) against the real local service, with the
// service injecting the faults the layer exists to survive. Node stands in for the shell's
// web view (see support/webview-globals).
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, test } from "vitest";
import { createVerifiedAccount } from "../support/account";
import { startService, type Service } from "../support/service";
import { installWebviewGlobals, type WebviewGlobals } from "../support/webview-globals";
import { sleep, waitFor } from "../support/wait";

let service: Service;
let globals: WebviewGlobals;
let client: {
  accessToken: typeof import("../../../web/platform/http/accessToken");
  authenticatedFetch: typeof import("../../../web/platform/http/authenticatedFetch");
  authUnavailable: typeof import("../../../web/platform/http/authUnavailable");
  confirmation: typeof import("../../../web/platform/http/confirmation");
  vaultRequest: typeof import("../../../web/platform/http/vaultRequest");
  dataRequest: typeof import("../../../web/platform/http/dataRequest");
  health: typeof import("../../../web/platform/http/health");
  signInFetch: typeof import("../../../web/platform/http/signInFetch");
  authSession: typeof import("../../../web/platform/http/authSession");
};

beforeAll(async () => {
  service = await startService();
  globals = installWebviewGlobals(service);
  client = {
    accessToken: await import("../../../web/platform/http/accessToken"),
    authenticatedFetch: await import("../../../web/platform/http/authenticatedFetch"),
    authUnavailable: await import("../../../web/platform/http/authUnavailable"),
    confirmation: await import("../../../web/platform/http/confirmation"),
    vaultRequest: await import("../../../web/platform/http/vaultRequest"),
    dataRequest: await import("../../../web/platform/http/dataRequest"),
    health: await import("../../../web/platform/http/health"),
    signInFetch: await import("../../../web/platform/http/signInFetch"),
    authSession: await import("../../../web/platform/http/authSession"),
  };
  const account = await createVerifiedAccount(service);
  const reply = await client.signInFetch.signInFetch("/sign-in/email", {
    method: "POST",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email: account.email, password: account.password }),
  });
  expect(reply.status).toBe(200);
});
afterAll(async () => {
  await service?.stop();
});
beforeEach(() => client.accessToken.resetVaultAccessToken());
afterEach(async () => {
  await service.clearFaults();
});

const ME = "/v1/me";
const meUrl = () => `${service.api}${ME}`;

/** How many requests for `path` (with `method`) the service has logged so far. */
function served(method: string, path: string): number {
  const line = new RegExp(`^${method} ${path.replace(/[.*+?^${}()|[\]\\]/g, "\\$&")} \\d{3} `, "gm");
  return (service.output().match(line) ?? []).length;
}

/** The count once the service's log has been still for a moment (earlier lines can trail). */
async function servedSoFar(method: string, path: string): Promise<number> {
  for (let length = -1; length !== service.output().length; ) {
    length = service.output().length;
    await sleep(100);
  }
  return served(method, path);
}

/**
 * Expects exactly `count` logged requests. The service logs a request once it has answered,
 * so the line may trail the reply a little; an extra request would show up in that time too.
 */
async function expectServed(method: string, path: string, count: number) {
  await waitFor(`${count} logged ${method} ${path}`, () => served(method, path) >= count, { timeoutMs: 3_000 }).catch(() => {});
  await sleep(100);
  expect(served(method, path), `${method} ${path} requests`).toBe(count);
}

describe("sign-in as the shell", () => {
  test("signing in stores the session bearer from set-auth-token", () => {
    expect(client.authSession.readSessionToken()).toEqual(expect.any(String));
    expect(globals.storage.get(client.authSession.SESSION_TOKEN_KEY)).toBe(client.authSession.readSessionToken());
  });
});

describe("getVaultAccessToken", () => {
  test("fetches a JWT once, shares it between callers and refetches only when forced", async () => {
    const before = await servedSoFar("GET", "/api/auth/vault-token");
    const [first, second] = await Promise.all([
      client.accessToken.getVaultAccessToken(),
      client.accessToken.getVaultAccessToken(),
    ]);
    expect(first).toMatch(/^[\w-]+\.[\w-]+\.[\w-]+$/);
    expect(second).toBe(first);
    expect(await client.accessToken.getVaultAccessToken()).toBe(first);
    await expectServed("GET", "/api/auth/vault-token", before + 1);

    await client.accessToken.getVaultAccessToken({ force: true });
    await expectServed("GET", "/api/auth/vault-token", before + 2);
  });

  test("without a session the token call fails with the sign-in sentence", async () => {
    const stored = globals.storage.get(client.authSession.SESSION_TOKEN_KEY)!;
    globals.storage.delete(client.authSession.SESSION_TOKEN_KEY);
    try {
      await expect(client.accessToken.getVaultAccessToken()).rejects.toThrow("Session expired. Sign in again.");
    } finally {
      globals.storage.set(client.authSession.SESSION_TOKEN_KEY, stored);
    }
  });
});

describe("authenticatedFetch", () => {
  test("a plain call carries the token and succeeds", async () => {
    const reply = await client.authenticatedFetch.authenticatedFetch(meUrl());
    expect(reply.status).toBe(200);
    expect((await reply.json()).success).toBe(true);
  });

  test("a refused token is replaced and the request repeated once", async () => {
    await client.accessToken.getVaultAccessToken();
    const tokens = await servedSoFar("GET", "/api/auth/vault-token");
    const calls = await servedSoFar("GET", ME);
    await service.injectFault({ path: ME, kind: "unauthorized_once" });

    const reply = await client.authenticatedFetch.authenticatedFetch(meUrl());
    expect(reply.status).toBe(200);
    await expectServed("GET", ME, calls + 2);
    await expectServed("GET", "/api/auth/vault-token", tokens + 1);
  });

  test("a second refusal is handed back to the caller", async () => {
    await service.injectFault({ path: ME, kind: "unauthorized_once", times: 2 });
    const calls = await servedSoFar("GET", ME);
    const reply = await client.authenticatedFetch.authenticatedFetch(meUrl());
    expect(reply.status).toBe(401);
    await expectServed("GET", ME, calls + 2);
  });
});

describe("retryWhileAuthUnavailable", () => {
  const request = () => client.authUnavailable.retryWhileAuthUnavailable(() => client.authenticatedFetch.authenticatedFetch(meUrl()));

  test("waits out one AUTH_UNAVAILABLE for Retry-After seconds, then succeeds", async () => {
    await service.injectFault({ path: ME, kind: "auth_unavailable", retry_after: 1, times: 1 });
    const started = Date.now();
    const reply = await request();
    expect(reply.status).toBe(200);
    expect(Date.now() - started).toBeGreaterThanOrEqual(950);
  });

  test("gives up after four attempts and returns the last 503", async () => {
    await service.injectFault({ path: ME, kind: "auth_unavailable", retry_after: 0, times: 10 });
    const calls = await servedSoFar("GET", ME);
    const reply = await request();
    expect(reply.status).toBe(503);
    expect((await reply.json()).error.code).toBe("AUTH_UNAVAILABLE");
    await expectServed("GET", ME, calls + 4);
  });
});

describe("withConfirmation", () => {
  test("with no prompt host the 403 comes back at once and nothing is repeated", async () => {
    await service.injectFault({ path: ME, kind: "confirmation_required" });
    const calls = await servedSoFar("GET", ME);
    const reply = await client.authenticatedFetch.authenticatedFetch(meUrl());
    expect(reply.status).toBe(403);
    const body = await reply.json();
    expect(body.code ?? body.error?.code).toBe("CONFIRMATION_REQUIRED");
    await expectServed("GET", ME, calls + 1);
  });

  test("a confirmed prompt gets a fresh token and repeats the request", async () => {
    await client.accessToken.getVaultAccessToken();
    await service.injectFault({ path: ME, kind: "confirmation_required", times: 1 });
    let asked = 0;
    const unmount = client.confirmation.registerConfirmationHost(async () => {
      asked += 1;
      return true;
    });
    try {
      const tokens = await servedSoFar("GET", "/api/auth/vault-token");
      const reply = await client.authenticatedFetch.authenticatedFetch(meUrl());
      expect(reply.status).toBe(200);
      expect(asked).toBe(1);
      await expectServed("GET", "/api/auth/vault-token", tokens + 1);
    } finally {
      unmount();
    }
  });
});

describe("network failures become the area's sentence", () => {
  test.each([
    ["vaultRequest", "/v1/vault/items", () => client.vaultRequest.vaultRequest("/items")],
    ["dataRequest", "/v1/data/tables", () => client.dataRequest.dataRequest("/tables")],
  ])("%s on a dropped connection", async (_name, path, call) => {
    await client.accessToken.getVaultAccessToken();
    await service.injectFault({ path, kind: "drop" });
    await expect(call()).rejects.toMatchObject({
      message: "Cannot reach your saved items. Check your connection and try again.",
      status: 0,
    });
  });
});

describe("health", () => {
  test("answers without a token and reports the upload limits", async () => {
    const body = await client.health.checkHealth();
    expect(body).toMatchObject({
      success: true,
      data: { service: expect.any(String), upload: { max_file_bytes: expect.any(Number) } },
    });
  });

  test("a dropped connection reads as unreachable", async () => {
    await service.injectFault({ path: "/health", kind: "drop" });
    await expect(client.health.checkHealth()).rejects.toMatchObject({
      message: "Could not reach your saved items.",
      status: 0,
    });
  });
});
