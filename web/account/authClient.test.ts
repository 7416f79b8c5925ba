import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeFetch, json } from "../platform/testing/fakeFetch";
import { authClient, changesSession } from "./authClient";
import { onSessionSignal } from "./sessionSignal";

afterEach(() => {
  delete window.__VELTO__;
  localStorage.clear();
});

describe("authClient", () => {
  it("posts body fields to the operation's path and reads the reply as data", async () => {
    const { calls } = fakeFetch(() => json({ status: true }));
    const reply = await authClient.twoFactor.verifyTotp({ code: "123456", trustDevice: true });
    expect(reply).toEqual({ data: { status: true }, error: null });
    expect(calls[0].url).toBe("http://127.0.0.1:8686/api/auth/two-factor/verify-totp");
    expect(calls[0].init.method).toBe("POST");
    expect(calls[0].headers.get("Content-Type")).toBe("application/json");
    expect(JSON.parse(calls[0].init.body as string)).toEqual({ code: "123456", trustDevice: true });
    expect(calls[0].init.credentials).toBe("include");
  });

  it("sends a call without a body as a GET with its query", async () => {
    const { calls } = fakeFetch(() => json({ required: false }));
    await authClient.secondFactorStatus(undefined, { query: { fresh: "1" } });
    expect(calls[0].url).toBe("http://127.0.0.1:8686/api/auth/second-factor-status?fresh=1");
    expect(calls[0].init.method).toBe("GET");
    expect(calls[0].init.body).toBeUndefined();
  });

  it.each([
    ["the top-level pair", { code: "INVALID_OTP", message: "That code isn't right." }, 400, { code: "INVALID_OTP", message: "That code isn't right.", status: 400 }],
    ["the envelope's error", { success: false, error: { code: "TOO_MANY_ATTEMPTS", message: "Too many." } }, 429, { code: "TOO_MANY_ATTEMPTS", message: "Too many.", status: 429 }],
    ["a body without words", {}, 500, { code: undefined, message: "Request failed (HTTP 500)", status: 500 }],
  ])("reads a refusal from %s", async (_case, body, status, error) => {
    fakeFetch(() => json(body, status));
    expect(await authClient.signIn.emailOtp({ email: "a@b.c", otp: "000000" })).toEqual({ data: null, error });
  });

  it("answers an unreachable service with status 0 and the sign-in sentence", async () => {
    fakeFetch(() => {
      throw new TypeError("Failed to fetch");
    });
    expect(await authClient.getSession()).toEqual({
      data: null,
      error: { message: "Could not reach sign-in. Check your connection and try again.", status: 0, code: undefined },
    });
  });

  it("says the session changed after a successful sign-in, not after a refusal or a read", async () => {
    const heard = vi.fn();
    const stop = onSessionSignal(heard);
    let status = 401;
    fakeFetch(() => json({}, status));
    await authClient.signIn.email({ email: "a@b.c", password: "x" });
    await authClient.getSession();
    expect(heard).not.toHaveBeenCalled();
    status = 200;
    await authClient.signIn.email({ email: "a@b.c", password: "x" });
    expect(heard).toHaveBeenCalledTimes(1);
    stop();
  });

  it.each([
    ["/sign-in/email", true],
    ["/sign-in/email-otp", true],
    ["/sign-up/email", true],
    ["/sign-out", true],
    ["/two-factor/verify-totp", true],
    ["/native-sign-in/exchange", true],
    ["/passkey/verify-authentication", true],
    ["/get-session", false],
    ["/two-factor/enable", false],
    ["/email-otp/send-verification-otp", false],
    ["/confirm/password", false],
  ])("%s changes the session: %s", (path, changes) => {
    expect(changesSession(path)).toBe(changes);
  });

  it("carries the shell's session bearer and stores a new one from the reply", async () => {
    window.__VELTO__ = { invoke: vi.fn(), listen: vi.fn(), emit: vi.fn() };
    localStorage.setItem("velto.auth.session-token", "old");
    const { calls } = fakeFetch(() => json({ redirect: false }, 200, { "set-auth-token": "new" }));
    await authClient.signIn.email({ email: "a@b.c", password: "x" });
    expect(calls[0].headers.get("Authorization")).toBe("Bearer old");
    expect(localStorage.getItem("velto.auth.session-token")).toBe("new");
  });

  it("keeps the shell's trust token and sends it only with the sign-ins that ask for a second factor", async () => {
    window.__VELTO__ = { invoke: vi.fn(), listen: vi.fn(), emit: vi.fn() };
    const { calls } = fakeFetch((call) =>
      new URL(call.url).pathname === "/api/auth/two-factor/verify-totp" ? json({ redirect: false }, 200, { "set-auth-trust-device": "trust-1" }) : json({}),
    );
    await authClient.twoFactor.verifyTotp({ code: "123456", trustDevice: true });
    await authClient.signIn.email({ email: "a@b.c", password: "x" });
    await authClient.signIn.emailOtp({ email: "a@b.c", otp: "123456" });
    await authClient.getSession();
    expect(calls.map((call) => call.headers.get("x-auth-trust-device"))).toEqual([null, "trust-1", "trust-1", null]);
  });
});
