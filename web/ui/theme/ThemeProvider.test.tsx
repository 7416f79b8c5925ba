import { act, cleanup, render } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeSystemTheme } from "../testing/fakeSystemTheme";
import { manualFrames } from "../testing/manualFrames";
import { PALETTE_KEY } from "./palettes";
import type { ThemeContextValue } from "./themeContext";
import { ThemeProvider } from "./ThemeProvider";
import { THEME_KEY } from "./themePreference";
import { useTheme } from "./useTheme";
import type { ThemePreference } from "./types";
import { useToggleThemeShortcut } from "./useToggleThemeShortcut";

const root = document.documentElement;

/** Renders the provider and hands back its live value. */
function mountTheme(children?: React.ReactNode, onThemeChange?: (theme: ThemePreference) => void) {
  const seen: { current: ThemeContextValue } = { current: undefined as never };
  function Probe() {
    seen.current = useTheme();
    return null;
  }
  render(
    <ThemeProvider onThemeChange={onThemeChange}>
      <Probe />
      {children}
    </ThemeProvider>,
  );
  return seen;
}

beforeEach(() => {
  root.className = "light";
});

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  localStorage.clear();
  root.className = "";
});

describe("applying a theme", () => {
  it("replaces the root's class, with transitions off until two frames later", () => {
    fakeSystemTheme("light");
    const frames = manualFrames();
    const theme = mountTheme();
    frames.next();
    frames.next();

    act(() => theme.current.setTheme("dark"));
    expect(root.classList.contains("dark")).toBe(true);
    expect(root.classList.contains("light")).toBe(false);
    expect(root.classList.contains("theme-switching")).toBe(true);
    frames.next();
    expect(root.classList.contains("theme-switching")).toBe(true);
    frames.next();
    expect(root.classList.contains("theme-switching")).toBe(false);
    expect(localStorage.getItem(THEME_KEY)).toBe("dark");
  });

  it("starts from the stored choice and counts an invalid one as system", () => {
    fakeSystemTheme("dark");
    localStorage.setItem(THEME_KEY, "midnight");
    const theme = mountTheme();
    expect(theme.current.theme).toBe("system");
    expect(theme.current.resolvedTheme).toBe("dark");
    expect(root.classList.contains("dark")).toBe(true);
  });

  it("follows the system live while the choice is system, and ignores it otherwise", () => {
    const system = fakeSystemTheme("dark");
    const theme = mountTheme();
    expect(root.classList.contains("dark")).toBe(true);

    act(() => system.set("light"));
    expect(theme.current.resolvedTheme).toBe("light");
    expect(root.classList.contains("light")).toBe(true);
    expect(root.classList.contains("dark")).toBe(false);

    act(() => theme.current.setTheme("dark"));
    act(() => system.set("dark"));
    act(() => system.set("light"));
    expect(root.classList.contains("dark")).toBe(true);
  });

  it("toggles what is shown, from system to the opposite of the system", () => {
    fakeSystemTheme("dark");
    const theme = mountTheme();
    act(() => theme.current.toggleTheme());
    expect(theme.current.theme).toBe("light");
    act(() => theme.current.toggleTheme());
    expect(theme.current.theme).toBe("dark");
    expect(localStorage.getItem(THEME_KEY)).toBe("dark");
  });
});

describe("what lies outside the page", () => {
  it("is told the stored theme at start and every later choice, system included", () => {
    fakeSystemTheme("dark");
    localStorage.setItem(THEME_KEY, "light");
    const told = vi.fn();
    const theme = mountTheme(undefined, told);
    expect(told).toHaveBeenLastCalledWith("light");

    act(() => theme.current.setTheme("system"));
    expect(told).toHaveBeenLastCalledWith("system");
    act(() => theme.current.setTheme("dark"));
    expect(told).toHaveBeenLastCalledWith("dark");
    expect(told).toHaveBeenCalledTimes(3);
  });
});

describe("other tabs", () => {
  it.each([
    [{ key: THEME_KEY, newValue: "dark" }, "dark"],
    [{ key: THEME_KEY, newValue: "light" }, "light"],
    [{ key: THEME_KEY, newValue: "bogus" }, "system"],
    [{ key: null, newValue: null }, "system"],
  ])("adopts %j at once", (change, expected) => {
    fakeSystemTheme("light");
    localStorage.setItem(THEME_KEY, "light");
    const theme = mountTheme();
    act(() => theme.current.setTheme(expected === "light" ? "dark" : "light"));
    act(() => {
      window.dispatchEvent(new StorageEvent("storage", change));
    });
    expect(theme.current.theme).toBe(expected);
  });

  it("ignores changes of other keys", () => {
    fakeSystemTheme("light");
    localStorage.setItem(THEME_KEY, "dark");
    const theme = mountTheme();
    act(() => {
      window.dispatchEvent(new StorageEvent("storage", { key: "velto.sidebar.open", newValue: "false" }));
    });
    expect(theme.current.theme).toBe("dark");
  });
});

describe("blocked storage", () => {
  it("starts with the defaults and still switches, keeping nothing", () => {
    fakeSystemTheme("dark");
    vi.spyOn(window, "localStorage", "get").mockImplementation(() => {
      throw new DOMException("The operation is insecure.", "SecurityError");
    });
    const theme = mountTheme();
    expect(theme.current.theme).toBe("system");
    expect(theme.current.palette).toBe("");
    act(() => theme.current.setPalette("theme-mist"));
    expect(theme.current.theme).toBe("light");
    expect(root.classList.contains("theme-mist")).toBe(true);
  });
});

describe("palettes", () => {
  it("sets the palette's base theme and swaps the palette class", () => {
    fakeSystemTheme("light");
    localStorage.setItem(PALETTE_KEY, "theme-moss");
    const theme = mountTheme();
    expect(root.classList.contains("theme-moss")).toBe(true);

    act(() => theme.current.setPalette("theme-slate"));
    expect(root.classList.contains("theme-moss")).toBe(false);
    expect(root.classList.contains("theme-slate")).toBe(true);
    expect(theme.current.theme).toBe("dark");
    expect(root.classList.contains("dark")).toBe(true);
    expect(localStorage.getItem(PALETTE_KEY)).toBe("theme-slate");
    expect(localStorage.getItem(THEME_KEY)).toBe("dark");

    act(() => theme.current.setPalette("theme-velto-light"));
    expect(theme.current.theme).toBe("light");
    expect(root.classList.contains("theme-slate")).toBe(false);
  });

  it("leaves the theme alone when going back to the default palette", () => {
    fakeSystemTheme("light");
    localStorage.setItem(PALETTE_KEY, "theme-carbon");
    localStorage.setItem(THEME_KEY, "dark");
    const theme = mountTheme();
    act(() => theme.current.setPalette(""));
    expect(theme.current.theme).toBe("dark");
    expect(root.classList.contains("theme-carbon")).toBe(false);
    expect(localStorage.getItem(PALETTE_KEY)).toBeNull();
  });
});

describe("the toggle-theme shortcut", () => {
  const isCtrlShiftL = (event: KeyboardEvent) => event.ctrlKey && event.shiftKey && event.key.toLowerCase() === "l";

  function ShortcutHost() {
    useToggleThemeShortcut(isCtrlShiftL);
    return <input aria-label="Search" />;
  }

  function press(target: EventTarget, init: KeyboardEventInit) {
    const event = new KeyboardEvent("keydown", { bubbles: true, cancelable: true, ...init });
    act(() => {
      target.dispatchEvent(event);
    });
    return event;
  }

  it("toggles on its keys only, never on auto-repeat or while typing", () => {
    fakeSystemTheme("light");
    localStorage.setItem(THEME_KEY, "light");
    const theme = mountTheme(<ShortcutHost />);
    const keys = { key: "L", ctrlKey: true, shiftKey: true };

    expect(press(document.body, keys).defaultPrevented).toBe(true);
    expect(theme.current.theme).toBe("dark");

    press(document.body, { ...keys, repeat: true });
    press(document.querySelector("input")!, keys);
    press(document.body, { key: "L", ctrlKey: true });
    expect(theme.current.theme).toBe("dark");

    press(document.body, keys);
    expect(theme.current.theme).toBe("light");
  });
});
