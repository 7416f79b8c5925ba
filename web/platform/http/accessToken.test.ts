import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { deferred, fakeFetch, json, jwt } from "../testing/fakeFetch";
import { getVaultAccessToken, resetVaultAccessToken } from "./accessToken";

const TOKEN_PATH = "/api/auth/vault-token";
const inSeconds = (s: number) => Math.floor(Date.now() / 1000) + s;

/** Answers the token route with a new token each time, made by `payload(n)`. */
function tokenService(payload: (n: number) => Record<string, unknown>) {
  let n = 0;
  return fakeFetch(() => json({ token: jwt(payload(++n)) }));
}

beforeEach(() => {
  resetVaultAccessToken();
  vi.useFakeTimers({ toFake: ["Date"] });
  vi.setSystemTime(new Date("2026-03-01T10:00:00Z"));
});
afterEach(() => vi.useRealTimers());

describe("getVaultAccessToken", () => {
  it("shares one token request between callers that ask together", async () => {
    const service = tokenService((n) => ({ n, exp: inSeconds(3600) }));
    const [a, b] = await Promise.all([getVaultAccessToken(), getVaultAccessToken()]);
    expect(a).toBe(b);
    expect(service.callsTo(TOKEN_PATH)).toHaveLength(1);
  });

  it("reuses a token while more than 3 minutes remain and renews it after", async () => {
    const service = tokenService((n) => ({ n, exp: inSeconds(10 * 60) }));
    const first = await getVaultAccessToken();
    vi.advanceTimersByTime(6 * 60_000);
    expect(await getVaultAccessToken()).toBe(first);
    vi.advanceTimersByTime(60_000 + 1); // 2:59 left
    expect(await getVaultAccessToken()).not.toBe(first);
    expect(service.callsTo(TOKEN_PATH)).toHaveLength(2);
  });

  it("does not use a token that expires in 2 minutes", async () => {
    const service = tokenService((n) => ({ n, exp: inSeconds(120) }));
    const first = await getVaultAccessToken();
    const second = await getVaultAccessToken();
    expect(second).not.toBe(first);
    expect(service.callsTo(TOKEN_PATH)).toHaveLength(2);
  });

  it("keeps a token without exp for at most 12 minutes", async () => {
    const service = tokenService((n) => ({ n, sub: "user" }));
    const first = await getVaultAccessToken();
    vi.advanceTimersByTime(12 * 60_000 - 1000);
    expect(await getVaultAccessToken()).toBe(first);
    vi.advanceTimersByTime(2000);
    expect(await getVaultAccessToken()).not.toBe(first);
    expect(service.callsTo(TOKEN_PATH)).toHaveLength(2);
  });

  it("reads exp from a payload whose base64url text lost its padding", async () => {
    // "name" makes the payload's encoding use "-"/"_" and need padding when decoded.
    const payload = (n: number) => ({ n, name: "Zoë ÿ>?~", exp: inSeconds(3600) });
    const sample = jwt(payload(0)).split(".")[1];
    expect(sample.length % 4).not.toBe(0);
    expect(sample).toMatch(/[-_]/);
    const service = tokenService(payload);
    const first = await getVaultAccessToken();
    vi.advanceTimersByTime(40 * 60_000); // past the 15-minute default, within exp
    expect(await getVaultAccessToken()).toBe(first);
    expect(service.callsTo(TOKEN_PATH)).toHaveLength(1);
  });

  it("fetches anew when forced, even with a fresh token cached", async () => {
    const service = tokenService((n) => ({ n, exp: inSeconds(3600) }));
    const first = await getVaultAccessToken();
    expect(await getVaultAccessToken({ force: true })).not.toBe(first);
    expect(service.callsTo(TOKEN_PATH)).toHaveLength(2);
  });

  it("gives a refresh that a reset overtook to its own callers but not to the cache", async () => {
    const held = deferred<Response>();
    let n = 0;
    const service = fakeFetch(() => (++n === 1 ? held.promise : json({ token: jwt({ n, exp: inSeconds(3600) }) })));
    const waiting = getVaultAccessToken();
    resetVaultAccessToken();
    const stale = jwt({ stale: true, exp: inSeconds(3600) });
    held.resolve(json({ token: stale }));
    expect(await waiting).toBe(stale);
    expect(await getVaultAccessToken()).not.toBe(stale);
    expect(service.callsTo(TOKEN_PATH)).toHaveLength(2);
  });

  it("sends the sign-in options: cookies included", async () => {
    const service = tokenService(() => ({ exp: inSeconds(3600) }));
    await getVaultAccessToken();
    expect(service.calls[0].init.credentials).toBe("include");
    expect(service.calls[0].url).toBe("http://127.0.0.1:8686/api/auth/vault-token");
  });

  it.each([
    ["401", () => json({}, 401), "Session expired. Sign in again."],
    ["500", () => json({ token: jwt({}) }, 500), "Could not get vault access token. Sign in again."],
    ["no token", () => json({}), "Could not get vault access token. Sign in again."],
    ["not a JWT, with a reason", () => json({ token: "abc", error: "No active session" }), "No active session"],
    ["unreadable body", () => new Response("<html>"), "Could not get vault access token. Sign in again."],
  ])("fails on %s with the right sentence", async (_name, reply, message) => {
    fakeFetch(reply);
    await expect(getVaultAccessToken()).rejects.toThrow(message);
  });

  it("starts over after a refused token call", async () => {
    let n = 0;
    const service = fakeFetch(() => (++n === 1 ? json({}, 401) : json({ token: jwt({ n, exp: inSeconds(3600) }) })));
    await expect(getVaultAccessToken()).rejects.toThrow("Session expired");
    await expect(getVaultAccessToken()).resolves.toMatch(/\./);
    expect(service.callsTo(TOKEN_PATH)).toHaveLength(2);
  });
});
