// Putting a theme on the page.
import type { ResolvedTheme } from "./types";

const SWITCHING_CLASS = "theme-switching";

/**
 * Replaces the root's `light`/`dark` class. Transitions stay off (styles.css, `.theme-switching`)
 * until two frames later, when the new colours have been painted once.
 */
export function applyThemeClass(theme: ResolvedTheme, root: HTMLElement = document.documentElement): void {
  root.classList.add(SWITCHING_CLASS);
  root.classList.remove(theme === "dark" ? "light" : "dark");
  root.classList.add(theme);
  requestAnimationFrame(() => requestAnimationFrame(() => root.classList.remove(SWITCHING_CLASS)));
}

