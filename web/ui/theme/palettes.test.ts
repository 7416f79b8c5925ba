// @vitest-environment happy-dom
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { afterEach, describe, expect, it } from "vitest";
import { applyPalette, applyStoredPalette, PALETTE_KEY, parsePaletteId, PALETTES } from "./palettes";

afterEach(() => {
  localStorage.clear();
  document.documentElement.className = "";
});

describe("palettes", () => {
  it("lists the eleven palettes with the default first and no id twice", () => {
    expect(PALETTES).toHaveLength(11);
    expect(PALETTES[0]).toEqual({ id: "", label: "Default (Ostrand)", base: null });
    expect(new Set(PALETTES.map((p) => p.id)).size).toBe(PALETTES.length);
  });

  it("has colours in the stylesheet for every palette, drawn for its base theme", () => {
    const stylesheet = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "../../styles.css"), "utf8");
    for (const { id, base } of PALETTES.filter((p) => p.id)) {
      expect(stylesheet, id).toContain(`.${base}.${id} {`);
    }
  });

  it.each([
    ["theme-slate", "theme-slate"],
    ["", ""],
    [null, ""],
    ["theme-solarized", ""],
    ["slate", ""],
    ["THEME-SLATE", ""],
  ])("reads %j as %j", (stored, expected) => {
    expect(parsePaletteId(stored)).toBe(expected);
  });

  it("replaces the previous palette class and keeps the theme class", () => {
    const root = document.documentElement;
    root.classList.add("dark", "theme-moss");
    applyPalette("theme-slate");
    expect([...root.classList].sort()).toEqual(["dark", "theme-slate"]);
    applyPalette("");
    expect([...root.classList]).toEqual(["dark"]);
  });

  it("applies the stored palette at boot, and nothing for an unknown one", () => {
    localStorage.setItem(PALETTE_KEY, "theme-ayu-dark");
    expect(applyStoredPalette()).toBe("theme-ayu-dark");
    expect(document.documentElement.classList.contains("theme-ayu-dark")).toBe(true);

    localStorage.setItem(PALETTE_KEY, "theme-retired");
    expect(applyStoredPalette()).toBe("");
    expect(document.documentElement.className).toBe("");
  });
});
