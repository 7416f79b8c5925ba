import { afterEach, describe, expect, it, vi } from "vitest";
import { applyWindowTheme } from "./windowTheme";

afterEach(() => {
  delete window.__VELTO__;
});

describe("theming the desktop window", () => {
  it.each([
    ["light", "light"],
    ["dark", "dark"],
    ["system", null],
  ] as const)("the choice %s gives the window %s", async (choice, theme) => {
    const invoke = vi.fn(async () => undefined);
    window.__VELTO__ = { invoke, listen: vi.fn(), emit: vi.fn() };
    await applyWindowTheme(choice);
    expect(invoke).toHaveBeenCalledWith("window_set_theme", { theme });
  });

  it("settles with a warning when the shell refuses", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    window.__VELTO__ = { invoke: vi.fn().mockRejectedValue("window_set_theme is not allowed"), listen: vi.fn(), emit: vi.fn() };
    await expect(applyWindowTheme("dark")).resolves.toBeUndefined();
    expect(warn).toHaveBeenCalled();
  });

  it("asks nothing outside the shell", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    await applyWindowTheme("dark");
    expect(warn).not.toHaveBeenCalled();
  });
});
