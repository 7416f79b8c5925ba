// Shared types of the colour theme and its palettes.
/** What the page is painted in. */
export type ResolvedTheme = "light" | "dark";

/** What the user chose: a fixed theme, or whatever the system prefers at the moment. */
export type ThemePreference = ResolvedTheme | "system";

export type PaletteId =
  | ""
  | "theme-velto-light"
  | "theme-velto-dark"
  | "theme-github-dark"
  | "theme-slate"
  | "theme-mist"
  | "theme-carbon"
  | "theme-espresso"
  | "theme-midnight"
  | "theme-moss"
  | "theme-ayu-dark";

export interface Palette {
  /** Also the class the palette puts on the root element; "" is the default palette. */
  id: PaletteId;
  label: string;
  /** The theme the palette is drawn for; choosing the palette switches to it. */
  base: ResolvedTheme | null;
}
