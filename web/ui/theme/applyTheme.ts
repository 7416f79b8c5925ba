// Putting a theme on the page and on the desktop window.
import { invokeNative, isDesktopShell } from "../../platform/shell/native";
import type { ResolvedTheme, ThemePreference } from "./types";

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

/**
 * Inside the desktop shell, gives the window (title bar, native dialogs) the chosen theme;
 * "system" hands the choice back to the system. Elsewhere there is no window to theme.
 */
export async function applyWindowTheme(theme: ThemePreference): Promise<void> {
  if (!isDesktopShell()) return;
  try {
    await invokeNative("window_set_theme", { theme: theme === "system" ? null : theme });
  } catch (error) {
    // The page is already themed; a window frame in the other colour is not worth a toast.
    console.warn("[theme] could not theme the window", error);
  }
}
