// Alternate colour palettes (a developer preview). A palette is a class on the root element
// whose colours styles.css defines for the palette's base theme.
import { readPreference, writePreference } from "../preferenceStorage";
import type { Palette, PaletteId } from "./types";

export const PALETTE_KEY = "theme-palette";

export const DEFAULT_PALETTE: PaletteId = "";

export const PALETTES: readonly Palette[] = [
  { id: "", label: "Default (Ostrand)", base: null },
  { id: "theme-velto-light", label: "Velto Light (bone)", base: "light" },
  { id: "theme-velto-dark", label: "Velto Dark (charcoal)", base: "dark" },
  { id: "theme-github-dark", label: "GitHub Dark", base: "dark" },
  { id: "theme-slate", label: "Slate (cool dark)", base: "dark" },
  { id: "theme-mist", label: "Mist (cool light)", base: "light" },
  { id: "theme-carbon", label: "Carbon (neutral dark)", base: "dark" },
  { id: "theme-espresso", label: "Espresso (warm dark)", base: "dark" },
  { id: "theme-midnight", label: "Midnight (navy dark)", base: "dark" },
  { id: "theme-moss", label: "Moss (green dark)", base: "dark" },
  { id: "theme-ayu-dark", label: "Ayu Dark", base: "dark" },
];

/** A value that names no palette counts as the default. */
export function parsePaletteId(value: string | null | undefined): PaletteId {
  return PALETTES.find((palette) => palette.id === value)?.id ?? DEFAULT_PALETTE;
}

export function paletteById(id: PaletteId): Palette {
  return PALETTES.find((palette) => palette.id === id) ?? PALETTES[0];
}

/** Removes whichever palette class the root has, then adds `id`'s (none for the default). */
export function applyPalette(id: PaletteId, root: HTMLElement = document.documentElement): void {
  for (const palette of PALETTES) if (palette.id) root.classList.remove(palette.id);
  if (id) root.classList.add(id);
}

export function readStoredPalette(): PaletteId {
  return parsePaletteId(readPreference(PALETTE_KEY));
}

export function storePalette(id: PaletteId): void {
  writePreference(PALETTE_KEY, id === DEFAULT_PALETTE ? null : id);
}

/** Boot: puts the stored palette on the root before the first render. */
export function applyStoredPalette(root?: HTMLElement): PaletteId {
  const id = readStoredPalette();
  applyPalette(id, root);
  return id;
}
