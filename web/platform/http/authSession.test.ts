import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { json } from "../testing/fakeFetch";
import { applyAuthReplyHeaders, authRequestOptions, clearSessionToken, onSessionChanged, readSessionToken, SESSION_TOKEN_KEY } from "./authSession";
import type { ShellBridge } from "../types";

const TWO_FACTOR_URL = "http://127.0.0.1:8686/api/auth/two-factor/verify-totp";
const SESSION_URL = "http://127.0.0.1:8686/api/auth/get-session";

function inShell() {
  const bridge: ShellBridge = { invoke: vi.fn(), listen: vi.fn(), emit: vi.fn() };
  window.__VELTO__ = bridge;
}
const reply = (headers: Record<string, string>) => json({}, 200, headers);

beforeEach(() => localStorage.clear());
afterEach(() => {
  delete window.__VELTO__;
  // Leave no pending second-factor token behind for the next test.
  inShell();
  applyAuthReplyHeaders(reply({ "set-auth-token": "" }));
  delete window.__VELTO__;
  localStorage.clear();
});

describe("authRequestOptions", () => {
  it("includes cookies and keeps the caller's options", () => {
    const options = authRequestOptions({ method: "POST", body: "{}", headers: { "X-Trace": "1" } });
    expect(options).toMatchObject({ method: "POST", body: "{}", credentials: "include" });
    expect(new Headers(options.headers).get("X-Trace")).toBe("1");
  });

  it("sends the stored session token inside the shell only", () => {
    localStorage.setItem(SESSION_TOKEN_KEY, "sess-1");
    expect(new Headers(authRequestOptions({}, SESSION_URL).headers).has("Authorization")).toBe(false);
    inShell();
    expect(new Headers(authRequestOptions({}, SESSION_URL).headers).get("Authorization")).toBe("Bearer sess-1");
  });
});

describe("reply headers inside the shell", () => {
  beforeEach(inShell);

  it("keeps a pending second-factor token for two-factor calls only", () => {
    applyAuthReplyHeaders(reply({ "set-auth-two-factor": "tf-1" }));
    expect(new Headers(authRequestOptions({}, TWO_FACTOR_URL).headers).get("x-auth-two-factor")).toBe("tf-1");
    expect(new Headers(authRequestOptions({}, SESSION_URL).headers).has("x-auth-two-factor")).toBe(false);
    expect(readSessionToken()).toBeNull();
  });

  it("stores a new session, drops the second-factor token and tells the listeners", () => {
    const changed = vi.fn(() => expect(readSessionToken()).toBe("sess-2"));
    const stop = onSessionChanged(changed);
    applyAuthReplyHeaders(reply({ "set-auth-two-factor": "tf-1" }));
    applyAuthReplyHeaders(reply({ "set-auth-token": "sess-2" }));
    stop();
    expect(changed).toHaveBeenCalledTimes(1);
    expect(localStorage.getItem(SESSION_TOKEN_KEY)).toBe("sess-2");
    expect(new Headers(authRequestOptions({}, TWO_FACTOR_URL).headers).has("x-auth-two-factor")).toBe(false);
  });

  it("leaves everything alone on a reply without credential headers", () => {
    localStorage.setItem(SESSION_TOKEN_KEY, "sess-1");
    const changed = vi.fn();
    const stop = onSessionChanged(changed);
    applyAuthReplyHeaders(reply({}));
    stop();
    expect(changed).not.toHaveBeenCalled();
    expect(readSessionToken()).toBe("sess-1");
  });

  it("forgets the session when told to", () => {
    localStorage.setItem(SESSION_TOKEN_KEY, "sess-1");
    clearSessionToken();
    expect(readSessionToken()).toBeNull();
  });
});

describe("reply headers in a browser", () => {
  it("are ignored: the browser's cookies carry the session", () => {
    applyAuthReplyHeaders(reply({ "set-auth-token": "sess-3" }));
    expect(localStorage.getItem(SESSION_TOKEN_KEY)).toBeNull();
  });
});
