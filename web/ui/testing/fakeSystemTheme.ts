// A system colour preference the test can change, standing in for matchMedia.
import { vi } from "vitest";

export function fakeSystemTheme(initial: "light" | "dark") {
  let dark = initial === "dark";
  const listeners = new Set<() => void>();
  const query = {
    get matches() {
      return dark;
    },
    media: "(prefers-color-scheme: dark)",
    addEventListener: (_: string, listener: () => void) => listeners.add(listener),
    removeEventListener: (_: string, listener: () => void) => listeners.delete(listener),
  };
  vi.stubGlobal("matchMedia", vi.fn(() => query));
  return {
    set(theme: "light" | "dark") {
      dark = theme === "dark";
      for (const listener of [...listeners]) listener();
    },
    listenerCount: () => listeners.size,
  };
}
