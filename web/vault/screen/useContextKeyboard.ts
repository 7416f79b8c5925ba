// The screen's keys, document-wide while it is shown: arrows move the selection, the Files
// shortcuts of the registry act on it. Both stay quiet while the user types in a field or a
// modal dialog (or the viewer) is open, so F2 in a dialog or an arrow in the search box does
// what it does there.
import { useEffect, useRef } from "react";
import { matchesShortcut, type ShortcutId } from "../../navigation/shortcuts";
import { isEditableTarget } from "../../ui";
import type { EntryAction } from "./dialogState";
import type { Arrow } from "./keyboardSelection";

export type ContextShortcut = Extract<ShortcutId, `context-${string}`>;

const CONTEXT_SHORTCUTS: readonly ContextShortcut[] = [
  "context-open",
  "context-rename",
  "context-delete",
  "context-get-info",
  "context-move",
  "context-share",
  "context-new-folder",
  "context-up",
];

/** The shortcuts that act on the selected folder or item the way its menu would. */
export const SHORTCUT_ACTIONS: Partial<Record<ContextShortcut, EntryAction>> = {
  "context-rename": "rename",
  "context-delete": "delete",
  "context-get-info": "info",
  "context-move": "move",
  "context-share": "share",
};

const ARROWS: ReadonlySet<string> = new Set(["ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight"]);

const modalOpen = () => document.querySelector('[role="dialog"], [role="alertdialog"], [role="menu"]') !== null;

const isPressable = (target: EventTarget | null) =>
  target instanceof HTMLElement && target.closest('button, a[href], [role="button"]') !== null;

export interface ContextKeyHandlers {
  onArrow(arrow: Arrow): void;
  /** Answers whether the shortcut did something; only then is the key kept from the page. */
  onShortcut(id: ContextShortcut): boolean;
}

export function useContextKeyboard(handlers: ContextKeyHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (event.defaultPrevented || isEditableTarget(event.target) || modalOpen()) return;
      // A shortcut bound to an arrow (Mod+↑) wins over plain movement.
      const id = CONTEXT_SHORTCUTS.find((candidate) => matchesShortcut(event, candidate));
      // Enter on a focused button presses that button; it is not a second "open".
      if (id === "context-open" && isPressable(event.target)) return;
      if (id) {
        if (latest.current.onShortcut(id)) event.preventDefault();
        return;
      }
      if (ARROWS.has(event.key) && !event.metaKey && !event.ctrlKey && !event.altKey && !event.shiftKey) {
        event.preventDefault();
        latest.current.onArrow(event.key as Arrow);
      }
    };
    document.addEventListener("keydown", onKeyDown);
    return () => document.removeEventListener("keydown", onKeyDown);
  }, []);
}
