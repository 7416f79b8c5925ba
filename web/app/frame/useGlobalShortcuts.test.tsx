import { cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ThemeProvider } from "../../ui";
import { initialAppState, useAppStore } from "../../navigation/appStore";
import { initialSettingsState, useSettingsStore } from "../../navigation/settingsStore";
import { SHORTCUT_BINDINGS_KEY } from "../../navigation/shortcuts";
import type { AppView } from "../../navigation/types";
import { frameCommandFor, type FrameCommand } from "./globalShortcuts";
import { useGlobalShortcuts } from "./useGlobalShortcuts";
import { onComposerFocusRequest } from "../../chat/composer/composerFocus";

interface Press {
  key: string;
  ctrl?: boolean;
  meta?: boolean;
  shift?: boolean;
  alt?: boolean;
}

function keyDown({ key, ctrl = false, meta = false, shift = false, alt = false }: Press, target: EventTarget = document.body): KeyboardEvent {
  const event = new KeyboardEvent("keydown", { key, ctrlKey: ctrl, metaKey: meta, shiftKey: shift, altKey: alt, bubbles: true, cancelable: true });
  target.dispatchEvent(event);
  return event;
}

function pressOn(tag: string, press: Press, attributes: Record<string, string> = {}): KeyboardEvent {
  const element = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
  document.body.append(element);
  return keyDown(press, element);
}

beforeEach(() => {
  localStorage.clear();
  useAppStore.setState(initialAppState);
  useSettingsStore.setState(initialSettingsState);
});
afterEach(() => {
  cleanup();
  document.body.replaceChildren();
});

describe("frameCommandFor", () => {
  it.each<{ name: string; press: Press; waiting?: boolean; command: FrameCommand | null }>([
    { name: "Ctrl+1 goes home", press: { key: "1", ctrl: true }, command: { kind: "navigate", view: "home" } },
    { name: "Cmd+2 goes to Saved", press: { key: "2", meta: true }, command: { kind: "navigate", view: "vault" } },
    { name: "Ctrl+3 goes to Accounts", press: { key: "3", ctrl: true }, command: { kind: "navigate", view: "integrations" } },
    { name: "Ctrl+4 goes to Workflows", press: { key: "4", ctrl: true }, command: { kind: "navigate", view: "workflows" } },
    { name: "Ctrl+, goes to Settings", press: { key: ",", ctrl: true }, command: { kind: "navigate", view: "settings" } },
    { name: "Ctrl+/ opens the shortcuts", press: { key: "/", ctrl: true }, command: { kind: "open-shortcuts" } },
    { name: "Ctrl+B toggles the sidebar", press: { key: "b", ctrl: true }, command: { kind: "toggle-sidebar" } },
    { name: "Ctrl+J jumps to the composer", press: { key: "j", ctrl: true }, command: { kind: "focus-composer" } },
    { name: "Cmd+Shift+B is not Mod+B", press: { key: "B", meta: true, shift: true }, command: null },
    { name: "a bare 2 is not Mod+2", press: { key: "2" }, command: null },
    { name: "Ctrl+Alt+2 is not Mod+2", press: { key: "2", ctrl: true, alt: true }, command: null },
    { name: "Ctrl+T without a waiting run does nothing", press: { key: "t", ctrl: true }, command: null },
    { name: "Ctrl+T with a waiting run toggles the tasks", press: { key: "t", ctrl: true }, waiting: true, command: { kind: "toggle-tasks" } },
    { name: "the theme key is the theme provider's", press: { key: "d" }, command: null },
  ])("$name", ({ press, waiting = false, command }) => {
    const event = new KeyboardEvent("keydown", { key: press.key, ctrlKey: press.ctrl, metaKey: press.meta, shiftKey: press.shift, altKey: press.alt });
    expect(frameCommandFor(event, { hasWaitingRun: waiting })).toEqual(command);
  });

  it.each([
    ["input", {}],
    ["textarea", {}],
    ["select", {}],
    ["div", { contenteditable: "true" }],
  ])("stays quiet while typing in %s", (tag, attributes) => {
    let command: FrameCommand | null | undefined;
    const element = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) element.setAttribute(name, value);
    document.body.append(element);
    element.addEventListener("keydown", (event) => (command = frameCommandFor(event, { hasWaitingRun: true })));
    keyDown({ key: "b", ctrl: true }, element);
    expect(command).toBeNull();
  });

  it("follows the user's own binding instead of the default", () => {
    localStorage.setItem(SHORTCUT_BINDINGS_KEY, JSON.stringify({ "go-vault": { key: "s", cmdOrCtrl: false, alt: true, shift: false } }));
    const press = (init: KeyboardEventInit) => frameCommandFor(new KeyboardEvent("keydown", init), { hasWaitingRun: false });
    expect(press({ key: "s", altKey: true })).toEqual({ kind: "navigate", view: "vault" });
    expect(press({ key: "2", ctrlKey: true })).toBeNull();
  });
});

describe("useGlobalShortcuts", () => {
  function mount(options: { hasWaitingRun?: boolean } = {}) {
    const toggleSidebar = vi.fn();
    function Frame() {
      useGlobalShortcuts({ hasWaitingRun: options.hasWaitingRun ?? false, toggleSidebar });
      return null;
    }
    render(
      <ThemeProvider>
        <Frame />
      </ThemeProvider>,
    );
    return { toggleSidebar };
  }

  it("navigates and keeps the browser from acting on a handled key", () => {
    mount();
    const handled = keyDown({ key: "2", ctrl: true });
    expect(useAppStore.getState().appView).toBe("vault");
    expect(handled.defaultPrevented).toBe(true);
    const ignored = keyDown({ key: "x", ctrl: true });
    expect(ignored.defaultPrevented).toBe(false);
  });

  it("leaves keys typed into a field alone", () => {
    mount();
    const event = pressOn("input", { key: "2", ctrl: true });
    expect(useAppStore.getState().appView).toBe("home");
    expect(event.defaultPrevented).toBe(false);
  });

  it("opens settings on the shortcuts view", () => {
    mount();
    keyDown({ key: "/", ctrl: true });
    expect(useAppStore.getState().appView).toBe("settings");
    expect(useSettingsStore.getState().view).toBe("shortcuts");
  });

  it("Mod+J from another screen goes home, and the composer shown there takes the caret", () => {
    useAppStore.setState({ appView: "settings" });
    mount();
    keyDown({ key: "j", ctrl: true });
    expect(useAppStore.getState().appView).toBe("home");
    const focus = vi.fn();
    const stop = onComposerFocusRequest(focus);
    expect(focus).toHaveBeenCalledTimes(1);
    stop();
  });

  it("hands Mod+B to the layout", () => {
    const { toggleSidebar } = mount();
    keyDown({ key: "b", meta: true });
    expect(toggleSidebar).toHaveBeenCalledTimes(1);
  });

  it.each<{ from: AppView; open: boolean; view: AppView; openAfter: boolean }>([
    { from: "workflows", open: false, view: "home", openAfter: true },
    { from: "home", open: false, view: "home", openAfter: true },
    { from: "home", open: true, view: "home", openAfter: false },
  ])("Mod+T from $from (list open: $open) shows $view with the list open: $openAfter", ({ from, open, view, openAfter }) => {
    useAppStore.setState({ appView: from, tasksDropdownOpen: open });
    mount({ hasWaitingRun: true });
    keyDown({ key: "t", ctrl: true });
    expect(useAppStore.getState().appView).toBe(view);
    expect(useAppStore.getState().tasksDropdownOpen).toBe(openAfter);
  });

  it("Mod+T does nothing while no run waits", () => {
    useAppStore.setState({ appView: "workflows" });
    mount({ hasWaitingRun: false });
    const event = keyDown({ key: "t", ctrl: true });
    expect(useAppStore.getState().appView).toBe("workflows");
    expect(event.defaultPrevented).toBe(false);
  });
});
