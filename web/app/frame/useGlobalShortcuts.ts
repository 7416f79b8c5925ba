// Binds the frame's shortcuts to the window for as long as the frame is shown.
import { useEffect, useLayoutEffect, useRef } from "react";
import { useAppStore } from "../../navigation/appStore";
import { matchesShortcut } from "../../navigation/shortcuts";
import { useSettingsStore } from "../../navigation/settingsStore";
import { useToggleThemeShortcut } from "../../ui";
import { requestComposerFocus } from "../../chat/composer/composerFocus";
import { frameCommandFor, type FrameCommand } from "./globalShortcuts";

export interface GlobalShortcutOptions {
  hasWaitingRun: boolean;
  /** Mod+B: the sidebar on the wide layout, the drawer on the narrow one. */
  toggleSidebar(): void;
}

function run(command: FrameCommand, toggleSidebar: () => void): void {
  const app = useAppStore.getState();
  switch (command.kind) {
    case "navigate":
      app.navigate(command.view);
      return;
    case "open-shortcuts":
      useSettingsStore.getState().openSettings("shortcuts");
      return;
    case "toggle-tasks":
      // The pending-tasks list lives on home: from elsewhere go there with it open.
      if (app.appView === "home") app.toggleTasksDropdown();
      else {
        app.navigate("home");
        app.setTasksDropdownOpen(true);
      }
      return;
    case "toggle-sidebar":
      toggleSidebar();
      return;
    case "focus-composer":
      // From elsewhere home opens first; the request waits for its composer.
      if (app.appView !== "home") app.navigate("home");
      requestComposerFocus();
      return;
  }
}

export function useGlobalShortcuts(options: GlobalShortcutOptions): void {
  const latest = useRef(options);
  // Updated before the browser paints: a key pressed as soon as the frame shows a waiting run
  // must already find it (a passive effect may run a frame later, leaving Mod+T unbound).
  useLayoutEffect(() => {
    latest.current = options;
  });

  useToggleThemeShortcut((event) => matchesShortcut(event, "toggle-theme"));

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const command = frameCommandFor(event, { hasWaitingRun: latest.current.hasWaitingRun });
      if (!command) return;
      event.preventDefault();
      run(command, () => latest.current.toggleSidebar());
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
