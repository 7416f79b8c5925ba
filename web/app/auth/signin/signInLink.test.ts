import { describe, expect, it } from "vitest";
import { readSignInLink } from "./signInLink";

describe("readSignInLink", () => {
  it.each([
    ["?from=verify-email", { success: "Email verified.", clearQuery: true }],
    ["?from=approve-email-change", { success: "Change approved. Open the link we sent to your new address.", clearQuery: true }],
    ["?from=verify-email&error=TOKEN_EXPIRED", { error: "That link has expired. Sign in and we'll send you a new one.", clearQuery: true }],
    ["?from=verify-email&error=INVALID_TOKEN", { error: "That link is invalid or was already used. Sign in and we'll send you a new one.", clearQuery: true }],
    ["?from=verify-email&error=USER_NOT_FOUND", { error: "That link's account no longer exists.", clearQuery: true }],
    ["?from=approve-email-change&error=INVALID_USER", { error: "That link is for a different account. Sign out and open it again.", clearQuery: true }],
    ["?from=verify-email&error=SOMETHING", { error: "That link didn't work.", clearQuery: true }],
    ["?signup=ada%40example.com", { view: "signup", email: "ada@example.com", clearQuery: true }],
    ["?token=abc", { view: "reset-password", resetToken: "abc", clearQuery: true }],
    ["?error=INVALID_TOKEN", { view: "forgot-password", error: "Reset link expired or invalid. Request a new one.", clearQuery: true }],
    ["?error=access_denied", { view: "login", error: "Sign in was cancelled.", clearQuery: true }],
    ["?error=access_denied&state=abc", { view: "login", error: "Sign in was cancelled.", clearQuery: true }],
    ["?error=ACCESS_DENIED", { view: "forgot-password", error: "Reset link expired or invalid. Request a new one.", clearQuery: true }],
    ["?from=verify-email&error=access_denied", { error: "That link didn't work.", clearQuery: true }],
    ["", { clearQuery: false }],
    ["?utm=1", { clearQuery: false }],
  ])("%j", (search, expected) => {
    expect(readSignInLink(search)).toEqual(expected);
  });
});
