// Holds the chosen theme and palette, paints them on the page and keeps them in step with
// the system preference and with other tabs.
import { useCallback, useEffect, useLayoutEffect, useMemo, useState, type ReactNode } from "react";
import { applyThemeClass } from "./applyTheme";
import { applyPalette, paletteById, readStoredPalette, storePalette } from "./palettes";
import { systemTheme, useSystemTheme } from "./systemTheme";
import { ThemeContext, type ThemeContextValue } from "./themeContext";
import { parseThemePreference, readStoredTheme, storeTheme, THEME_KEY } from "./themePreference";
import { toggleTheme as toggledTheme } from "./toggleTheme";
import type { PaletteId, ThemePreference } from "./types";

export interface ThemeProviderProps {
  children?: ReactNode;
  /** Used when nothing valid is stored. */
  defaultTheme?: ThemePreference;
  /** Told the chosen theme at start and at every change, for what lies outside the page (the desktop window). */
  onThemeChange?(theme: ThemePreference): void;
}

export function ThemeProvider({ children, defaultTheme = "system", onThemeChange }: ThemeProviderProps) {
  const [theme, setThemeState] = useState(() => readStoredTheme(defaultTheme));
  const [palette, setPaletteState] = useState(readStoredPalette);
  const system = useSystemTheme();
  const resolvedTheme = theme === "system" ? system : theme;

  useLayoutEffect(() => applyThemeClass(resolvedTheme), [resolvedTheme]);
  useLayoutEffect(() => applyPalette(palette), [palette]);
  useEffect(() => {
    onThemeChange?.(theme);
  }, [theme, onThemeChange]);

  // Another tab or window changed the theme (or cleared storage): show the same at once.
  useEffect(() => {
    const adopt = (event: StorageEvent) => {
      if (event.key === THEME_KEY || event.key === null) setThemeState(parseThemePreference(event.newValue, defaultTheme));
    };
    window.addEventListener("storage", adopt);
    return () => window.removeEventListener("storage", adopt);
  }, [defaultTheme]);

  const setTheme = useCallback((next: ThemePreference) => {
    storeTheme(next);
    setThemeState(next);
  }, []);

  const toggleTheme = useCallback(() => setTheme(toggledTheme(theme, systemTheme())), [setTheme, theme]);

  const setPalette = useCallback(
    (id: PaletteId) => {
      storePalette(id);
      setPaletteState(id);
      const { base } = paletteById(id);
      if (base) setTheme(base);
    },
    [setTheme],
  );

  const value = useMemo<ThemeContextValue>(
    () => ({ theme, resolvedTheme, setTheme, toggleTheme, palette, setPalette }),
    [theme, resolvedTheme, setTheme, toggleTheme, palette, setPalette],
  );
  return <ThemeContext.Provider value={value}>{children}</ThemeContext.Provider>;
}
