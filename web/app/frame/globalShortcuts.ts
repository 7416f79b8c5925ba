// What a key press anywhere in the application frame does. The screens handle their own
// shortcuts (chat, canvas, files) and the theme provider handles "toggle-theme"; this is the
// rest, decided apart from the effect so the rules read as one table.
import type { AppView } from "../../navigation/types";
import { isEditableTarget } from "../../ui/isEditableTarget";
import { matchesBinding, matchesShortcut, type ShortcutBinding, type ShortcutId } from "../../navigation/shortcuts";

export type FrameCommand =
  | { kind: "navigate"; view: AppView }
  | { kind: "open-shortcuts" }
  | { kind: "toggle-tasks" }
  | { kind: "toggle-sidebar" }
  | { kind: "focus-composer" };

const NAVIGATION: ReadonlyArray<[ShortcutId, AppView]> = [
  ["go-home", "home"],
  ["go-vault", "vault"],
  ["go-integrations", "integrations"],
  ["go-workflows", "workflows"],
  ["go-settings", "settings"],
];

/** Mod+B is fixed: it is not one of the shortcuts the user can rebind. */
const TOGGLE_SIDEBAR: ShortcutBinding = { key: "b", cmdOrCtrl: true, alt: false, shift: false };

export interface FrameShortcutState {
  /** At least one workflow run waits for the user. */
  hasWaitingRun: boolean;
}

/** The frame's command for `event`, or null when the frame leaves the key alone. */
export function frameCommandFor(event: KeyboardEvent, state: FrameShortcutState): FrameCommand | null {
  if (isEditableTarget(event.target)) return null;
  for (const [id, view] of NAVIGATION) {
    if (matchesShortcut(event, id)) return { kind: "navigate", view };
  }
  if (matchesShortcut(event, "open-shortcuts")) return { kind: "open-shortcuts" };
  if (matchesShortcut(event, "focus-composer")) return { kind: "focus-composer" };
  if (state.hasWaitingRun && matchesShortcut(event, "toggle-tasks")) return { kind: "toggle-tasks" };
  if (matchesBinding(event, TOGGLE_SIDEBAR)) return { kind: "toggle-sidebar" };
  return null;
}
