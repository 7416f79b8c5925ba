// The "toggle-theme" key on every screen the root shows (sign-in, the secure-account gate,
// onboarding and the application frame alike), with the user's own binding. It sits beside
// the theme provider rather than in the frame, which not every screen is inside.
import { matchesShortcut } from "../../navigation/shortcuts";
import { useToggleThemeShortcut } from "../../ui";

export function ThemeShortcut() {
  useToggleThemeShortcut((event) => matchesShortcut(event, "toggle-theme"));
  return null;
}
