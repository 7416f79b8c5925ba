// Code follows the application's theme: github-dark when the page is dark, else github-light.
import { useContext } from "react";
import { ThemeContext } from "../../ui/theme/themeContext";
import type { CodeTheme } from "./highlighter";

export function useCodeTheme(): CodeTheme {
  const theme = useContext(ThemeContext);
  // Outside the theme provider (a bench page, a test) the page's own class decides.
  const dark = theme ? theme.resolvedTheme === "dark" : document.documentElement.classList.contains("dark");
  return dark ? "github-dark" : "github-light";
}
