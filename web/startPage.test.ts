// @vitest-environment happy-dom
// The start page paints before any module loads: its one inline script must choose the theme
// from the stored preference and the system scheme, and survive blocked storage.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, it } from "vitest";
import { inlineScripts } from "./bundling/inlineScripts";

const read = (path: string) => readFileSync(join(__dirname, path), "utf8");
const page = read("index.html");
const deletionPage = read("delete-account.html");
const manifest = JSON.parse(read("../assets/public/manifest.webmanifest"));

function runThemeScript(stored: string | null | "blocked", systemDark: boolean): string {
  document.documentElement.className = "";
  const storage = {
    getItem(key: string) {
      if (stored === "blocked") throw new DOMException("denied", "SecurityError");
      return key === "theme" ? stored : null;
    },
  };
  const matchMedia = (query: string) => ({ matches: query === "(prefers-color-scheme: dark)" && systemDark });
  // The page's globals are handed in as parameters so each case sees its own storage and scheme.
  new Function("localStorage", "matchMedia", "document", inlineScripts(page)[0])(storage, matchMedia, document);
  return document.documentElement.className;
}

afterEach(() => {
  document.documentElement.className = "";
});

describe("start page", () => {
  it("has exactly one inline script and the deletion page none", () => {
    expect(inlineScripts(page)).toHaveLength(1);
    expect(inlineScripts(deletionPage)).toHaveLength(0);
  });

  it.each<[string | null | "blocked", boolean, string]>([
    ["dark", false, "dark"],
    ["light", true, "light"],
    ["system", true, "dark"],
    ["system", false, "light"],
    [null, true, "dark"],
    [null, false, "light"],
    ["purple", true, "dark"], // an unknown value counts as the default, "system"
    ["blocked", true, "dark"],
    ["blocked", false, "light"],
  ])("theme %j with a %s system scheme paints %s", (stored, systemDark, expected) => {
    expect(runThemeScript(stored, systemDark)).toBe(expected);
  });

  it("names the icons, manifest and colours the shell and phones look for", () => {
    expect(page).toContain("<title>Velto</title>");
    expect(page).toContain('content="width=device-width, initial-scale=1, viewport-fit=cover, interactive-widget=resizes-content"');
    expect(page).toContain('href="/favicon.png"');
    expect(page).toContain('href="/apple-touch-icon.png"');
    expect(page).toContain('href="/manifest.webmanifest"');
    expect(page).toMatch(/name="theme-color" content="#f5f5f3" media="\(prefers-color-scheme: light\)"/);
    expect(page).toMatch(/name="theme-color" content="#0a0a0a" media="\(prefers-color-scheme: dark\)"/);
    expect(page).toMatch(/<div id="splash"[^>]*><img src="\/icon-192.png" width="80" height="80"/);
    expect(page).toContain('<div id="root"></div>');
    expect(manifest).toEqual({
      name: "Velto",
      short_name: "Velto",
      start_url: "/",
      scope: "/",
      display: "standalone",
      background_color: "#f5f5f3",
      theme_color: "#f5f5f3",
      icons: [
        { src: "/icon-192.png", sizes: "192x192", type: "image/png" },
        { src: "/icon-512.png", sizes: "512x512", type: "image/png" },
      ],
    });
  });
});
