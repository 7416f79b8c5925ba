// Putting the chosen theme on the desktop window (title bar, native dialogs).
import type { ThemePreference } from "../../ui/theme/types";
import { invokeNative, isDesktopShell } from "./native";

/**
 * Inside the desktop shell, gives the window the chosen theme; "system" hands the choice back
 * to the system. Elsewhere there is no window to theme.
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
