import { describe, expect, it } from "vitest";
import { toggleTheme } from "./toggleTheme";

describe("toggle", () => {
  it.each([
    ["dark", "light", "light"],
    ["dark", "dark", "light"],
    ["light", "light", "dark"],
    ["light", "dark", "dark"],
    ["system", "dark", "light"],
    ["system", "light", "dark"],
  ] as const)("from %s with a %s system shows %s", (chosen, system, expected) => {
    expect(toggleTheme(chosen, system)).toBe(expected);
  });
});
