// "focus-composer" (Mod+J by default) puts the caret in home's composer. It is this screen's
// own shortcut: on other screens the key does nothing, and typing in a field keeps it.
import { useEffect, useRef } from "react";
import { matchesShortcut } from "../../navigation/shortcuts";
import { isEditableTarget } from "../../ui/isEditableTarget";

export function useFocusComposerShortcut(focus: () => void): void {
  const latest = useRef(focus);
  latest.current = focus;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || isEditableTarget(event.target) || !matchesShortcut(event, "focus-composer")) return;
      event.preventDefault();
      latest.current();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);
}
