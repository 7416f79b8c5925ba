import { describe, expect, it } from "vitest";
import { nextConfirmMethod, usableConfirmMethods } from "./confirmMethods";

describe("usableConfirmMethods", () => {
  it.each([
    ["the listed methods in their fixed order", { methods: ["sign-in", "totp", "password"] }, true, ["password", "totp", "sign-in"]],
    ["passkeys dropped where this device offers none", { methods: ["passkey", "sign-in"] }, false, ["sign-in"]],
    ["passkeys kept in a browser", { methods: ["passkey", "sign-in"] }, true, ["passkey", "sign-in"]],
    ["signing in again when the reply lists nothing", {}, true, ["sign-in"]],
    ["signing in again when the reply is unreadable", null, true, ["sign-in"]],
    ["unknown methods ignored", { methods: ["sms", "password"] }, true, ["password"]],
  ])("%s", (_case, reply, passkeys, expected) => {
    expect(usableConfirmMethods(reply, passkeys)).toEqual(expected);
  });

  it("cycles through the methods", () => {
    const methods = ["password", "totp", "sign-in"] as const;
    expect(nextConfirmMethod(methods, "password")).toBe("totp");
    expect(nextConfirmMethod(methods, "sign-in")).toBe("password");
  });
});
