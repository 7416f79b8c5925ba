import { afterEach, describe, expect, it } from "vitest";
import { choseNotNow, NOT_NOW_KEY, rememberNotNow } from "./secondFactorNotNow";

afterEach(() => {
  sessionStorage.clear();
  localStorage.clear();
});

describe("Not now on the secure-account gate", () => {
  it("holds for the session it was given in, in session storage only", () => {
    rememberNotNow("session-1");
    expect(choseNotNow("session-1")).toBe(true);
    // A new sign-in is asked again.
    expect(choseNotNow("session-2")).toBe(false);
    // It survives a reload (session storage stays) but not the end of the browser session.
    expect(sessionStorage.getItem(NOT_NOW_KEY)).toBe("session-1");
    expect(localStorage.length).toBe(0);
    sessionStorage.clear();
    expect(choseNotNow("session-1")).toBe(false);
  });
});
