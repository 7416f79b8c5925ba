// The "toggle-theme" shortcut's rule: flip what the user sees, whatever they had chosen.
import type { ResolvedTheme, ThemePreference } from "./types";

export function toggleTheme(chosen: ThemePreference, system: ResolvedTheme): ResolvedTheme {
  const showing = chosen === "system" ? system : chosen;
  return showing === "dark" ? "light" : "dark";
}
