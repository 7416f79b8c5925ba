import { isEditableTarget } from "../ui/isEditableTarget";
import { readPreference, writePreference } from "../ui/preferenceStorage";

// The one registry of keyboard shortcuts. The application frame, the screens and the
// shortcuts settings view all read bindings from here, so a binding the user changes takes
// effect everywhere at the next key press.

export type ShortcutCategory = "General" | "Navigation" | "Chat" | "Workflows" | "Files";

/** `key` is the lower-cased `KeyboardEvent.key`; `cmdOrCtrl` is "Mod": Cmd on Apple systems, Ctrl elsewhere. */
export interface ShortcutBinding {
  key: string;
  cmdOrCtrl: boolean;
  alt: boolean;
  shift: boolean;
}

export const SHORTCUTS = [
  { id: "toggle-theme", label: "Toggle theme", description: "Switch between light and dark mode", category: "General", defaultKeys: "D" },
  { id: "toggle-tasks", label: "Pending tasks", description: "Open or close the pending tasks list", category: "General", defaultKeys: "Mod+T" },
  { id: "open-shortcuts", label: "Keyboard shortcuts", description: "Open the shortcuts settings page", category: "General", defaultKeys: "Mod+/" },
  { id: "go-home", label: "Go to Home", description: "Open the assistant home view", category: "Navigation", defaultKeys: "Mod+1" },
  { id: "go-vault", label: "Go to Saved", description: "Open saved files and vault items", category: "Navigation", defaultKeys: "Mod+2" },
  { id: "go-integrations", label: "Go to Accounts", description: "Open connected accounts and integrations", category: "Navigation", defaultKeys: "Mod+3" },
  { id: "go-workflows", label: "Go to Workflows", description: "Open the workflows library", category: "Navigation", defaultKeys: "Mod+4" },
  { id: "go-settings", label: "Go to Settings", description: "Open settings", category: "Navigation", defaultKeys: "Mod+," },
  { id: "focus-composer", label: "Focus composer", description: "Jump to the chat input on Home", category: "Chat", defaultKeys: "Mod+J" },
  { id: "stop-response", label: "Stop response", description: "Stop the assistant while it is generating", category: "Chat", defaultKeys: "Esc" },
  { id: "canvas-select-all", label: "Select all nodes", description: "Select every node and connection in the workflow builder", category: "Workflows", defaultKeys: "Mod+A" },
  { id: "canvas-zoom-in", label: "Zoom in", description: "Zoom into the workflow canvas", category: "Workflows", defaultKeys: "Mod+=" },
  { id: "canvas-zoom-out", label: "Zoom out", description: "Zoom out of the workflow canvas", category: "Workflows", defaultKeys: "Mod+-" },
  { id: "canvas-fit-view", label: "Fit to view", description: "Frame the whole workflow in the canvas", category: "Workflows", defaultKeys: "Mod+0" },
  { id: "context-open", label: "Open", description: "Open the selected file or folder on the Context page", category: "Files", defaultKeys: "Enter" },
  { id: "context-rename", label: "Rename", description: "Rename the selected file or folder", category: "Files", defaultKeys: "F2" },
  { id: "context-delete", label: "Delete", description: "Delete the selected file or folder", category: "Files", defaultKeys: "Mod+Backspace" },
  { id: "context-get-info", label: "Get info", description: "Show details for the selected file or folder", category: "Files", defaultKeys: "Mod+I" },
  { id: "context-move", label: "Move to folder", description: "Move the selected file or folder into another folder", category: "Files", defaultKeys: "Mod+Shift+M" },
  { id: "context-share", label: "Share", description: "Share the selected file or folder", category: "Files", defaultKeys: "Mod+Shift+S" },
  { id: "context-new-folder", label: "New folder", description: "Create a folder at the current level on the Context page", category: "Files", defaultKeys: "Mod+Shift+N" },
  { id: "context-up", label: "Go up a level", description: "Leave the open folder and go back toward the root", category: "Files", defaultKeys: "Mod+↑" },
] as const satisfies ReadonlyArray<{
  id: string;
  label: string;
  description: string;
  category: ShortcutCategory;
  defaultKeys: string;
}>;

export type ShortcutId = (typeof SHORTCUTS)[number]["id"];

export const SHORTCUT_BINDINGS_KEY = "velto:shortcut-bindings";

// Written names of keys that differ from what `KeyboardEvent.key` reports.
const KEY_ALIASES: Record<string, string> = {
  esc: "escape",
  "↑": "arrowup",
  "↓": "arrowdown",
  "←": "arrowleft",
  "→": "arrowright",
  space: " ",
};

const KEY_LABELS: Record<string, string> = {
  escape: "Esc",
  arrowup: "↑",
  arrowdown: "↓",
  arrowleft: "←",
  arrowright: "→",
  " ": "Space",
};

/** Reads a written binding such as "Mod+Shift+M"; null when it names no key or an unknown modifier. */
export function parseBinding(text: string): ShortcutBinding | null {
  // "Mod++" means the plus key: the last "+" is then the key, not a separator.
  const plusKey = text.endsWith("++") || text === "+";
  const parts = (plusKey ? text.slice(0, -1) : text).split("+");
  const written = plusKey ? "+" : parts.pop();
  if (plusKey && parts[parts.length - 1] === "") parts.pop();
  if (!written) return null;
  const binding: ShortcutBinding = { key: "", cmdOrCtrl: false, alt: false, shift: false };
  for (const modifier of parts) {
    const name = modifier.toLowerCase();
    if (name === "mod") binding.cmdOrCtrl = true;
    else if (name === "alt") binding.alt = true;
    else if (name === "shift") binding.shift = true;
    else return null;
  }
  const key = written.toLowerCase();
  binding.key = KEY_ALIASES[key] ?? key;
  return binding;
}

/** How a binding is shown to the user: "⌘⇧M" on Apple systems, "Ctrl+Shift+M" elsewhere. */
export function formatBinding(binding: ShortcutBinding, apple: boolean): string {
  const keyLabel =
    KEY_LABELS[binding.key] ?? binding.key.charAt(0).toUpperCase() + binding.key.slice(1);
  const parts: string[] = [];
  if (binding.cmdOrCtrl) parts.push(apple ? "⌘" : "Ctrl");
  if (binding.alt) parts.push(apple ? "⌥" : "Alt");
  if (binding.shift) parts.push(apple ? "⇧" : "Shift");
  parts.push(keyLabel);
  return parts.join(apple ? "" : "+");
}

export function isApplePlatform(nav: Pick<Navigator, "platform" | "userAgent"> = navigator): boolean {
  return /Mac|iPhone|iPad|iPod/.test(nav.platform || nav.userAgent);
}

export const DEFAULT_BINDINGS = Object.fromEntries(
  SHORTCUTS.map((shortcut) => [shortcut.id, parseBinding(shortcut.defaultKeys)!]),
) as Record<ShortcutId, ShortcutBinding>;

function isShortcutId(id: string): id is ShortcutId {
  return Object.hasOwn(DEFAULT_BINDINGS, id);
}

function asBinding(value: unknown): ShortcutBinding | null {
  if (typeof value !== "object" || value === null) return null;
  const { key, cmdOrCtrl, alt, shift } = value as Record<string, unknown>;
  if (typeof key !== "string" || key === "") return null;
  if (typeof cmdOrCtrl !== "boolean" || typeof alt !== "boolean" || typeof shift !== "boolean") return null;
  return { key: key.toLowerCase(), cmdOrCtrl, alt, shift };
}

function sameBinding(a: ShortcutBinding, b: ShortcutBinding): boolean {
  return a.key === b.key && a.cmdOrCtrl === b.cmdOrCtrl && a.alt === b.alt && a.shift === b.shift;
}

export type CustomBindings = Partial<Record<ShortcutId, ShortcutBinding>>;

/** The user's changed bindings; whatever cannot be read is left out rather than failing. */
export function readCustomBindings(): CustomBindings {
  const stored = readPreference(SHORTCUT_BINDINGS_KEY);
  if (stored === null) return {};
  let parsed: unknown;
  try {
    parsed = JSON.parse(stored);
  } catch {
    return {};
  }
  if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return {};
  const bindings: CustomBindings = {};
  for (const [id, value] of Object.entries(parsed)) {
    const binding = asBinding(value);
    if (isShortcutId(id) && binding) bindings[id] = binding;
  }
  return bindings;
}

/** Stores only the bindings that differ from their defaults; with none left the key goes. */
export function writeCustomBindings(bindings: CustomBindings): void {
  const changed: CustomBindings = {};
  for (const [id, binding] of Object.entries(bindings)) {
    if (isShortcutId(id) && binding && !sameBinding(binding, DEFAULT_BINDINGS[id])) changed[id] = binding;
  }
  writePreference(SHORTCUT_BINDINGS_KEY, Object.keys(changed).length === 0 ? null : JSON.stringify(changed));
}

/** Changes one shortcut's binding; null puts its default back. */
export function setShortcutBinding(id: ShortcutId, binding: ShortcutBinding | null): void {
  const bindings = readCustomBindings();
  if (binding) bindings[id] = binding;
  else delete bindings[id];
  writeCustomBindings(bindings);
}

export function getShortcutBinding(id: ShortcutId): ShortcutBinding {
  return readCustomBindings()[id] ?? DEFAULT_BINDINGS[id];
}

export type KeyPress = Pick<KeyboardEvent, "key" | "metaKey" | "ctrlKey" | "altKey" | "shiftKey">;

export function matchesBinding(event: KeyPress, binding: ShortcutBinding): boolean {
  const cmdOrCtrl = event.metaKey || event.ctrlKey;
  // With Mod required either key will do; without it both are forbidden, which also makes a
  // binding with no modifier at all refuse every modifier (Alt and Shift are exact below).
  if (binding.cmdOrCtrl !== cmdOrCtrl) return false;
  if (binding.alt !== event.altKey || binding.shift !== event.shiftKey) return false;
  return event.key.toLowerCase() === binding.key.toLowerCase();
}

/** Whether a key press triggers shortcut `id`, never while the user is typing in a field. */
export function matchesShortcut(event: KeyboardEvent, id: ShortcutId): boolean {
  if (isEditableTarget(event.target)) return false;
  return matchesBinding(event, getShortcutBinding(id));
}
