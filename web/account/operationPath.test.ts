import { describe, expect, it } from "vitest";
import { operationPath } from "./operationPath";

describe("operationPath", () => {
  it.each([
    ["twoFactor.verifyTotp", "/two-factor/verify-totp"],
    ["twoFactor.verifyBackupCode", "/two-factor/verify-backup-code"],
    ["emailOtp.sendVerificationOtp", "/email-otp/send-verification-otp"],
    ["signIn.emailOtp", "/sign-in/email-otp"],
    ["signIn.email", "/sign-in/email"],
    ["getSession", "/get-session"],
    ["signInMethods", "/sign-in-methods"],
    ["secondFactorStatus", "/second-factor-status"],
    ["nativeSignIn.exchange", "/native-sign-in/exchange"],
    ["confirm.methods", "/confirm/methods"],
    ["passkey.generateAuthenticateOptions", "/passkey/generate-authenticate-options"],
    ["user.avatar", "/user/avatar"],
    // Runs of capitals stay one word until the next capitalised word starts.
    ["sendOTPCode", "/send-otp-code"],
  ])("%s → %s", (operation, path) => {
    expect(operationPath(operation.split("."))).toBe(path);
  });
});
