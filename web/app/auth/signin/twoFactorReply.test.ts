import { describe, expect, it } from "vitest";
import { firstTwoFactorMethod, twoFactorMethodsOf } from "./twoFactorReply";

describe("the two-factor reply", () => {
  it.each([
    ["a session reply", { redirect: false, user: { id: "u" } }, null],
    ["the redirect with its methods", { twoFactorRedirect: true, twoFactorMethods: ["backup", "totp"] }, ["backup", "totp"]],
    ["the redirect without methods means the authenticator", { twoFactorRedirect: true }, ["totp"]],
    ["an empty list means the authenticator", { twoFactorRedirect: true, twoFactorMethods: [] }, ["totp"]],
    ["nothing", null, null],
  ])("%s", (_case, reply, methods) => {
    expect(twoFactorMethodsOf(reply)).toEqual(methods);
  });

  it.each([
    [["totp"], "totp"],
    [["otp"], "totp"],
    [["backup", "otp"], "totp"],
    [["backup"], "backup"],
    [["passkey"], "backup"],
  ])("%j opens on %s", (methods, first) => {
    expect(firstTwoFactorMethod(methods)).toBe(first);
  });
});
