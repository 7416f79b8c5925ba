import { describe, expect, it } from "vitest";
import { codeDigits } from "./codeInput";
import { signInFailureText } from "./failureText";
import { resendLabel, secondsLeft } from "./resendCooldown";
import { isSignUpEmail } from "./signUpEmail";

describe("the code input", () => {
  it.each([
    ["12a3 45 6x", "123456"],
    ["123 456 789", "123456"],
    ["abc", ""],
    ["０１２", ""],
    ["98-76", "9876"],
  ])("%j keeps %j", (typed, kept) => {
    expect(codeDigits(typed)).toBe(kept);
  });
});

describe("the sign-up e-mail rule", () => {
  it.each([
    ["ada@example.com", true],
    ["a@b.c", true],
    ["ada+tag@mail.example.co.uk", true],
    ["ada@example", false],
    ["@example.com", false],
    ["ada@.com", false],
    ["ada@example.", false],
    ["ada lovelace@example.com", false],
    ["ada@exa mple.com", false],
    ["", false],
  ])("%j → %s", (email, accepted) => {
    expect(isSignUpEmail(email)).toBe(accepted);
  });
});

describe("sign-in failure wording", () => {
  it.each([
    ["a technical message about a local server", { message: "Cannot reach auth at http://127.0.0.1:3001", status: 500 }, "Sign in failed."],
    ["a localhost address", { message: "fetch http://localhost:3001/api failed", status: 502 }, "Sign in failed."],
    ["a status line", { message: "HTTP 500 Internal Server Error", status: 500 }, "Sign in failed."],
    ["a message meant for people", { message: "Invalid email or password.", status: 401 }, "Invalid email or password."],
    ["an empty message", { message: " ", status: 400 }, "Sign in failed."],
    ["an unreachable service", { message: "whatever", status: 0 }, "Could not reach sign-in. Check your connection and try again."],
    ["no error at all", null, "Sign in failed."],
  ])("%s", (_case, error, shown) => {
    expect(signInFailureText(error, "Sign in failed.")).toBe(shown);
  });
});

describe("the resend cool-down", () => {
  it.each([
    [30, "Send a new code in 30s"],
    [1, "Send a new code in 1s"],
    [0, "Send a new code"],
  ])("%i seconds left reads %j", (left, text) => {
    expect(resendLabel(left)).toBe(text);
  });

  it.each([
    [0, 30],
    [1, 30],
    [1_000, 29],
    [29_001, 1],
    [30_000, 0],
    [45_000, 0],
  ])("%i ms after sending, %i seconds are left", (elapsed, left) => {
    const sent = 1_000_000;
    expect(secondsLeft(sent + 30_000, sent + elapsed)).toBe(left);
  });
});
