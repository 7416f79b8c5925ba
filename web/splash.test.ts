import { afterEach, describe, expect, it, vi } from "vitest";
import { hideSplash } from "./splash";

afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = "";
});

describe("hideSplash", () => {
  it("fades the splash out and removes it 500 ms later", () => {
    vi.useFakeTimers();
    document.body.innerHTML = '<div id="splash"></div><div id="root"></div>';
    hideSplash();
    expect(document.getElementById("splash")?.classList.contains("is-hiding")).toBe(true);
    vi.advanceTimersByTime(499);
    expect(document.getElementById("splash")).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(document.getElementById("splash")).toBeNull();
    expect(document.getElementById("root")).not.toBeNull();
  });

  it("does nothing when there is no splash (wide start, or already gone)", () => {
    expect(() => hideSplash()).not.toThrow();
  });
});
