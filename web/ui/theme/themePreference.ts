// The chosen colour theme, kept under "theme" (the start page's inline script reads the
// same key before the first paint, so the values must stay "light", "dark" and "system").
import { readPreference, writePreference } from "../preferenceStorage";
import type { ThemePreference } from "./types";

export const THEME_KEY = "theme";

const CHOICES: readonly ThemePreference[] = ["light", "dark", "system"];

/** A stored value that is not one of the three choices counts as `fallback`. */
export function parseThemePreference(value: string | null | undefined, fallback: ThemePreference = "system"): ThemePreference {
  return CHOICES.find((choice) => choice === value) ?? fallback;
}

export function readStoredTheme(fallback: ThemePreference = "system"): ThemePreference {
  return parseThemePreference(readPreference(THEME_KEY), fallback);
}

export function storeTheme(theme: ThemePreference): void {
  writePreference(THEME_KEY, theme);
}
