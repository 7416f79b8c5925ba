// @vitest-environment happy-dom
import { act, cleanup, render } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { SHORTCUT_BINDINGS_KEY } from "../../navigation/shortcuts";
import { ThemeProvider } from "../../ui";
import { ThemeShortcut } from "./ThemeShortcut";

afterEach(() => {
  cleanup();
  localStorage.clear();
});

function press(init: KeyboardEventInit): void {
  act(() => void document.body.dispatchEvent(new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init })));
}

const dark = () => document.documentElement.classList.contains("dark");

describe("ThemeShortcut", () => {
  it("switches the theme from whatever screen the root shows, on the user's own binding", () => {
    localStorage.setItem("theme", "light");
    render(
      <ThemeProvider>
        <ThemeShortcut />
        <h1>Sign in</h1>
      </ThemeProvider>,
    );
    expect(dark()).toBe(false);
    press({ key: "d" });
    expect(dark()).toBe(true);

    localStorage.setItem(SHORTCUT_BINDINGS_KEY, JSON.stringify({ "toggle-theme": { key: "l", cmdOrCtrl: false, alt: true, shift: false } }));
    press({ key: "d" });
    expect(dark()).toBe(true);
    press({ key: "l", altKey: true });
    expect(dark()).toBe(false);
  });
});
