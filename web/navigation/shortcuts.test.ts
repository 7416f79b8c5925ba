import { beforeEach, describe, expect, it } from "vitest";
import {
  DEFAULT_BINDINGS,
  SHORTCUT_BINDINGS_KEY,
  SHORTCUTS,
  formatBinding,
  getShortcutBinding,
  matchesBinding,
  matchesShortcut,
  parseBinding,
  readCustomBindings,
  setShortcutBinding,
  writeCustomBindings,
  type KeyPress,
  type ShortcutBinding,
} from "./shortcuts";

const bind = (key: string, mods: Partial<Omit<ShortcutBinding, "key">> = {}): ShortcutBinding => ({
  key,
  cmdOrCtrl: false,
  alt: false,
  shift: false,
  ...mods,
});

const press = (key: string, mods: Partial<Omit<KeyPress, "key">> = {}): KeyPress => ({
  key,
  metaKey: false,
  ctrlKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

beforeEach(() => localStorage.clear());

describe("written bindings", () => {
  it.each([
    ["D", bind("d")],
    ["Mod+T", bind("t", { cmdOrCtrl: true })],
    ["Mod+/", bind("/", { cmdOrCtrl: true })],
    ["Mod+,", bind(",", { cmdOrCtrl: true })],
    ["Mod+-", bind("-", { cmdOrCtrl: true })],
    ["Mod++", bind("+", { cmdOrCtrl: true })],
    ["Esc", bind("escape")],
    ["F2", bind("f2")],
    ["Mod+Backspace", bind("backspace", { cmdOrCtrl: true })],
    ["Mod+Shift+M", bind("m", { cmdOrCtrl: true, shift: true })],
    ["Alt+Shift+K", bind("k", { alt: true, shift: true })],
    ["Mod+↑", bind("arrowup", { cmdOrCtrl: true })],
  ])("%s reads as a binding", (text, binding) => {
    expect(parseBinding(text)).toEqual(binding);
  });

  it.each(["", "Mod+", "Hyper+K", "Ctrl+K"])("%j is not a binding", (text) => {
    expect(parseBinding(text)).toBeNull();
  });

  it("every registry default reads as a binding with its own key", () => {
    for (const shortcut of SHORTCUTS) expect(DEFAULT_BINDINGS[shortcut.id].key, shortcut.id).not.toBe("");
    expect(new Set(SHORTCUTS.map((shortcut) => shortcut.id)).size).toBe(SHORTCUTS.length);
  });

  it.each([
    [bind("m", { cmdOrCtrl: true, shift: true }), "⌘⇧M", "Ctrl+Shift+M"],
    [bind("k", { alt: true }), "⌥K", "Alt+K"],
    [bind("escape"), "Esc", "Esc"],
    [bind("arrowup", { cmdOrCtrl: true }), "⌘↑", "Ctrl+↑"],
    [bind("backspace", { cmdOrCtrl: true }), "⌘Backspace", "Ctrl+Backspace"],
  ])("%o is shown as %s on Apple systems and %s elsewhere", (binding, apple, other) => {
    expect(formatBinding(binding, true)).toBe(apple);
    expect(formatBinding(binding, false)).toBe(other);
  });
});

describe("matchesBinding", () => {
  const mod = bind("t", { cmdOrCtrl: true });
  const modShift = bind("m", { cmdOrCtrl: true, shift: true });
  const plain = bind("d");
  it.each([
    { binding: mod, event: press("t", { ctrlKey: true }), matches: true, why: "Mod with Ctrl" },
    { binding: mod, event: press("t", { metaKey: true }), matches: true, why: "Mod with Cmd" },
    { binding: mod, event: press("T", { ctrlKey: true }), matches: true, why: "keys compare lower-cased" },
    { binding: mod, event: press("t"), matches: false, why: "Mod needs Cmd or Ctrl" },
    { binding: mod, event: press("t", { ctrlKey: true, altKey: true }), matches: false, why: "Alt must match" },
    { binding: mod, event: press("t", { ctrlKey: true, shiftKey: true }), matches: false, why: "Shift must match" },
    { binding: mod, event: press("y", { ctrlKey: true }), matches: false, why: "another key" },
    { binding: modShift, event: press("M", { metaKey: true, shiftKey: true }), matches: true, why: "Mod+Shift" },
    { binding: modShift, event: press("m", { metaKey: true }), matches: false, why: "Shift missing" },
    { binding: plain, event: press("d"), matches: true, why: "no modifier" },
    { binding: plain, event: press("D", { shiftKey: true }), matches: false, why: "no-modifier binding refuses Shift" },
    { binding: plain, event: press("d", { ctrlKey: true }), matches: false, why: "no-modifier binding refuses Ctrl" },
    { binding: plain, event: press("d", { metaKey: true }), matches: false, why: "no-modifier binding refuses Cmd" },
    { binding: plain, event: press("d", { altKey: true }), matches: false, why: "no-modifier binding refuses Alt" },
    { binding: bind("k", { alt: true }), event: press("k", { altKey: true, ctrlKey: true }), matches: false, why: "Mod absent forbids Ctrl" },
    { binding: bind("escape"), event: press("Escape"), matches: true, why: "named keys" },
  ])("$why: $matches", ({ binding, event, matches }) => {
    expect(matchesBinding(event, binding)).toBe(matches);
  });
});

describe("custom bindings", () => {
  const custom = bind("k", { cmdOrCtrl: true, alt: true });
  it.each([
    { name: "absent", stored: null, read: {} },
    { name: "not JSON", stored: "{oops", read: {} },
    { name: "an array", stored: "[1,2]", read: {} },
    { name: "a valid entry", stored: JSON.stringify({ "go-home": custom }), read: { "go-home": custom } },
    {
      name: "an upper-case key",
      stored: JSON.stringify({ "go-home": { ...custom, key: "K" } }),
      read: { "go-home": custom },
    },
    {
      name: "unknown ids and malformed entries among good ones",
      stored: JSON.stringify({
        "go-home": custom,
        "go-nowhere": custom,
        "go-vault": { key: "v", cmdOrCtrl: "yes", alt: false, shift: false },
        "go-settings": { key: "", cmdOrCtrl: true, alt: false, shift: false },
        "go-workflows": "Mod+W",
        "toggle-theme": null,
      }),
      read: { "go-home": custom },
    },
  ])("read when the stored value is $name", ({ stored, read }) => {
    if (stored !== null) localStorage.setItem(SHORTCUT_BINDINGS_KEY, stored);
    expect(readCustomBindings()).toEqual(read);
  });

  it.each([
    { name: "changed bindings only", bindings: { "go-home": custom, "go-vault": DEFAULT_BINDINGS["go-vault"] }, stored: { "go-home": custom } },
    { name: "nothing changed", bindings: { "go-vault": DEFAULT_BINDINGS["go-vault"] }, stored: null },
    { name: "an empty object", bindings: {}, stored: null },
  ])("writing $name", ({ bindings, stored }) => {
    localStorage.setItem(SHORTCUT_BINDINGS_KEY, JSON.stringify({ "go-settings": custom }));
    writeCustomBindings(bindings);
    const raw = localStorage.getItem(SHORTCUT_BINDINGS_KEY);
    expect(raw === null ? null : JSON.parse(raw)).toEqual(stored);
  });

  it("a changed binding takes effect at once and a reset brings the default back", () => {
    setShortcutBinding("go-home", custom);
    setShortcutBinding("go-vault", bind("s", { cmdOrCtrl: true }));
    expect(getShortcutBinding("go-home")).toEqual(custom);
    setShortcutBinding("go-home", null);
    expect(getShortcutBinding("go-home")).toEqual(DEFAULT_BINDINGS["go-home"]);
    setShortcutBinding("go-vault", null);
    expect(localStorage.getItem(SHORTCUT_BINDINGS_KEY)).toBeNull();
  });
});

describe("matchesShortcut", () => {
  const keyDown = (target: EventTarget, init: KeyboardEventInit): KeyboardEvent => {
    let seen: KeyboardEvent | null = null;
    target.addEventListener("keydown", (event) => (seen = event as KeyboardEvent), { once: true });
    target.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, ...init }));
    return seen!;
  };

  it("uses the custom binding, and stays quiet while the user types", () => {
    document.body.innerHTML = `<input id="field"><div id="editor" contenteditable="true"></div><button id="button"></button>`;
    const button = document.getElementById("button")!;
    expect(matchesShortcut(keyDown(button, { key: "1", ctrlKey: true }), "go-home")).toBe(true);
    expect(matchesShortcut(keyDown(document.getElementById("field")!, { key: "1", ctrlKey: true }), "go-home")).toBe(false);
    expect(matchesShortcut(keyDown(document.getElementById("editor")!, { key: "d" }), "toggle-theme")).toBe(false);
    setShortcutBinding("go-home", bind("h", { alt: true }));
    expect(matchesShortcut(keyDown(button, { key: "1", ctrlKey: true }), "go-home")).toBe(false);
    expect(matchesShortcut(keyDown(button, { key: "h", altKey: true }), "go-home")).toBe(true);
  });
});
