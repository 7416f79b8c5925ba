import { createHash } from "node:crypto";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeFetch, json } from "../../platform/testing/fakeFetch";
import { challengeFor, finishNativeSignIn, makeVerifier, NATIVE_SIGN_IN_KEY, onNativeSignInError, startNativeSignIn } from "./nativeSignIn";

afterEach(() => {
  delete window.__VELTO__;
  localStorage.clear();
});

describe("the native sign-in verifier", () => {
  it("is 64 lower-case hex digits and its challenge is the SHA-256 hex of its text", async () => {
    const verifier = makeVerifier();
    expect(verifier).toMatch(/^[0-9a-f]{64}$/);
    expect(makeVerifier()).not.toBe(verifier);
    expect(await challengeFor(verifier)).toBe(createHash("sha256").update(verifier).digest("hex"));
  });

  it("keeps the verifier on the device and sends only the challenge", async () => {
    const invoke = vi.fn(async () => undefined);
    window.__VELTO__ = { invoke, listen: vi.fn(), emit: vi.fn() };
    await startNativeSignIn("apple");
    const record = JSON.parse(localStorage.getItem(NATIVE_SIGN_IN_KEY)!);
    expect(record.provider).toBe("apple");
    const opened = new URL((invoke.mock.calls[0] as unknown as [string, { url: string }])[1].url);
    expect(opened.pathname).toBe("/api/auth/native-sign-in/start");
    expect(opened.searchParams.get("provider")).toBe("apple");
    expect(opened.searchParams.get("challenge")).toBe(await challengeFor(record.verifier));
    expect(opened.href).not.toContain(record.verifier);
  });
});

describe("finishNativeSignIn", () => {
  it.each([
    ["access_denied", "Sign in was cancelled."],
    ["not_started_here", "Sign in expired. Try again."],
    ["account_not_linked", "This email already has an account. Sign in with a code or password."],
    ["anything_else", "Sign in failed."],
  ])("without a code, error %s reads %j", async (error, text) => {
    localStorage.setItem(NATIVE_SIGN_IN_KEY, JSON.stringify({ provider: "google", verifier: "v" }));
    expect(await finishNativeSignIn(new URLSearchParams({ error }))).toBe(text);
    // The record is used up either way.
    expect(localStorage.getItem(NATIVE_SIGN_IN_KEY)).toBeNull();
  });

  it("fails when this device never started a sign-in, and keeps the error for a screen mounted later", async () => {
    expect(await finishNativeSignIn(new URLSearchParams({ code: "c1" }))).toBe("Sign in failed.");
    const shown = vi.fn();
    const stop = onNativeSignInError(shown);
    expect(shown).toHaveBeenCalledWith("Sign in failed.");
    stop();
  });

  it("exchanges the code with the stored verifier", async () => {
    localStorage.setItem(NATIVE_SIGN_IN_KEY, JSON.stringify({ provider: "google", verifier: "abc" }));
    const { callsTo } = fakeFetch((call) =>
      new URL(call.url).pathname === "/api/auth/get-session" ? json({ session: { id: "s" }, user: { id: "u", email: "a@b.c", name: "" } }) : json({ redirect: false }),
    );
    expect(await finishNativeSignIn(new URLSearchParams({ code: "c1" }))).toBeNull();
    expect(JSON.parse(callsTo("/api/auth/native-sign-in/exchange")[0].init.body as string)).toEqual({ code: "c1", verifier: "abc" });
    expect(callsTo("/api/auth/get-session").length).toBeGreaterThan(0);
  });
});
