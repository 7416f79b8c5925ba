// A sign-in that needs a second factor answers without a session and says so, with the
// methods the account has. The screen then opens on the authenticator when the account has
// one, else on backup codes.
import type { TwoFactorMethod } from "../../../account/types";

export function twoFactorMethodsOf(reply: unknown): string[] | null {
  const body = reply as { twoFactorRedirect?: unknown; twoFactorMethods?: unknown } | null;
  if (!body || typeof body !== "object" || body.twoFactorRedirect !== true) return null;
  const methods = Array.isArray(body.twoFactorMethods) ? body.twoFactorMethods.filter((m): m is string => typeof m === "string") : [];
  return methods.length ? methods : ["totp"];
}

export function firstTwoFactorMethod(methods: readonly string[]): TwoFactorMethod {
  return methods.includes("totp") || methods.includes("otp") ? "totp" : "backup";
}
