// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from "vitest";
import { parseThemePreference, readStoredTheme, storeTheme, THEME_KEY } from "./themePreference";

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("stored theme", () => {
  it.each([
    ["light", "system", "light"],
    ["dark", "system", "dark"],
    ["system", "dark", "system"],
    [null, "system", "system"],
    ["", "system", "system"],
    ["Dark", "system", "system"],
    ["auto", "light", "light"],
    [" dark", "system", "system"],
    ['"dark"', "system", "system"],
  ] as const)("reads %j (default %s) as %s", (stored, fallback, expected) => {
    expect(parseThemePreference(stored, fallback)).toBe(expected);
  });

  it("falls back to the default and drops writes when storage is blocked", () => {
    localStorage.setItem(THEME_KEY, "dark");
    vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
      throw new DOMException("The operation is insecure.", "SecurityError");
    });
    expect(readStoredTheme("system")).toBe("system");
    expect(() => storeTheme("light")).not.toThrow();
    vi.restoreAllMocks();
    expect(localStorage.getItem(THEME_KEY)).toBe("dark");
  });
});
