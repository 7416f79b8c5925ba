// Binds the "toggle-theme" shortcut. Which keys it uses is the shortcut registry's business
// (custom bindings); this hook only adds the theme's own rules: a held key does not flicker
// the page and typing in a field never switches the theme.
import { useEffect, useRef } from "react";
import { isEditableTarget } from "../isEditableTarget";
import { useTheme } from "./useTheme";

export function useToggleThemeShortcut(matches: (event: KeyboardEvent) => boolean): void {
  const { toggleTheme } = useTheme();
  const latest = useRef({ matches, toggleTheme });
  useEffect(() => {
    latest.current = { matches, toggleTheme };
  });

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.repeat || isEditableTarget(event.target)) return;
      if (!latest.current.matches(event)) return;
      event.preventDefault();
      latest.current.toggleTheme();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
