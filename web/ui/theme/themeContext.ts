// What the theme provider shares with the components under it.
import { createContext } from "react";
import type { PaletteId, ResolvedTheme, ThemePreference } from "./types";

export interface ThemeContextValue {
  /** The user's choice. */
  theme: ThemePreference;
  /** What the page shows: the choice, or the system's preference for "system". */
  resolvedTheme: ResolvedTheme;
  setTheme(theme: ThemePreference): void;
  /** Flips what the page shows (the "toggle-theme" shortcut). */
  toggleTheme(): void;
  palette: PaletteId;
  /** Switches palette and, for any but the default, to the palette's base theme. */
  setPalette(id: PaletteId): void;
}

export const ThemeContext = createContext<ThemeContextValue | null>(null);
