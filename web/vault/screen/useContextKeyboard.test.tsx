// @vitest-environment happy-dom
// The screen's keys reach it only when the user is not typing and no dialog or menu is open,
// and a shortcut the user rebound answers to its new keys only.
import { cleanup, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setShortcutBinding } from "../../navigation/shortcuts";
import type { Arrow } from "./keyboardSelection";
import { useContextKeyboard, type ContextShortcut } from "./useContextKeyboard";

afterEach(() => {
  cleanup();
  document.body.innerHTML = "";
  localStorage.clear();
});

let onArrow: ReturnType<typeof vi.fn<(arrow: Arrow) => void>>;
let onShortcut: ReturnType<typeof vi.fn<(id: ContextShortcut) => boolean>>;
beforeEach(() => {
  onArrow = vi.fn<(arrow: Arrow) => void>();
  onShortcut = vi.fn<(id: ContextShortcut) => boolean>(() => true);
  renderHook(() => useContextKeyboard({ onArrow, onShortcut }));
});

function press(key: string, options: KeyboardEventInit = {}, target: Element = document.body): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { key, bubbles: true, cancelable: true, ...options });
  target.dispatchEvent(event);
  return event;
}

function add(html: string): Element {
  const holder = document.createElement("div");
  holder.innerHTML = html;
  document.body.append(holder);
  return holder.firstElementChild!;
}

describe("where the keys go", () => {
  it.each([
    ["F2", {}, "context-rename"],
    ["Backspace", { ctrlKey: true }, "context-delete"],
    ["M", { ctrlKey: true, shiftKey: true }, "context-move"],
    ["S", { metaKey: true, shiftKey: true }, "context-share"],
    ["N", { ctrlKey: true, shiftKey: true }, "context-new-folder"],
    ["ArrowUp", { ctrlKey: true }, "context-up"],
    ["i", { ctrlKey: true }, "context-get-info"],
    ["Enter", {}, "context-open"],
  ])("%s %j is %s", (key, options, id) => {
    const event = press(key, options);
    expect(onShortcut).toHaveBeenCalledWith(id);
    expect(onArrow).not.toHaveBeenCalled();
    expect(event.defaultPrevented).toBe(true);
  });

  it("arrows move the selection and keep the page from scrolling", () => {
    const event = press("ArrowDown");
    expect(onArrow).toHaveBeenCalledWith("ArrowDown");
    expect(event.defaultPrevented).toBe(true);
  });

  it.each([
    ["typing in the search box", () => add('<input type="search" />'), "ArrowLeft"],
    ["typing in the search box", () => add('<input type="search" />'), "F2"],
    ["a dialog open", () => (add('<div role="dialog"></div>'), document.body), "F2"],
    ["a menu open", () => (add('<div role="menu"></div>'), document.body), "ArrowDown"],
    ["Enter on a focused button", () => add("<button>Taxes</button>"), "Enter"],
  ])("nothing happens with %s (%s)", (_, target, key) => {
    press(key, {}, target());
    expect(onShortcut).not.toHaveBeenCalled();
    expect(onArrow).not.toHaveBeenCalled();
  });

  it("a shortcut the user rebound answers to its new keys only", () => {
    setShortcutBinding("context-rename", { key: "r", cmdOrCtrl: false, alt: true, shift: false });
    press("F2");
    expect(onShortcut).not.toHaveBeenCalled();
    press("r", { altKey: true });
    expect(onShortcut).toHaveBeenCalledWith("context-rename");
  });

  it("leaves the key to the page when the shortcut had nothing to act on", () => {
    onShortcut.mockReturnValue(false);
    expect(press("F2").defaultPrevented).toBe(false);
  });
});
