import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { hideSplash, hideSplashWhenReady } from "./splash";

const FRAME_MS = 16;
const splash = () => document.getElementById("splash");
const hiding = () => splash()?.classList.contains("is-hiding") ?? false;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "Date"] });
  document.body.innerHTML = '<div id="splash"></div><div id="root"></div>';
});
afterEach(() => {
  vi.useRealTimers();
  document.body.innerHTML = "";
});

describe("hideSplash", () => {
  it("fades the splash out and removes it 500 ms later", () => {
    hideSplash();
    expect(hiding()).toBe(true);
    vi.advanceTimersByTime(499);
    expect(splash()).not.toBeNull();
    vi.advanceTimersByTime(1);
    expect(splash()).toBeNull();
    expect(document.getElementById("root")).not.toBeNull();
  });

  it("does nothing when there is no splash (wide start, or already gone)", () => {
    document.body.innerHTML = "";
    expect(() => hideSplash()).not.toThrow();
  });
});

describe("hideSplashWhenReady", () => {
  function settleAfter(ms: number, outcome: "resolve" | "reject" | "never"): Promise<void> {
    return new Promise((resolve, reject) => {
      if (outcome === "resolve") setTimeout(resolve, ms);
      if (outcome === "reject") setTimeout(() => reject(new Error("restore failed")), ms);
    });
  }

  it.each([
    // [case, when boot settles, how, still shown at, hiding by]
    ["boot finishes early", 200, "resolve", 200, 200 + 3 * FRAME_MS],
    ["boot fails early", 300, "reject", 300, 300 + 3 * FRAME_MS],
    ["boot never finishes", 0, "never", 1_499, 1_500 + 3 * FRAME_MS],
    ["boot finishes after the limit", 4_000, "resolve", 1_499, 1_500 + 3 * FRAME_MS],
  ] as const)("%s: shown until two frames after it is due", async (_, settleMs, outcome, shownAt, hiddenBy) => {
    hideSplashWhenReady(settleAfter(settleMs, outcome));
    await vi.advanceTimersByTimeAsync(shownAt);
    expect(hiding()).toBe(false);
    await vi.advanceTimersByTimeAsync(hiddenBy - shownAt);
    expect(hiding()).toBe(true);
    await vi.advanceTimersByTimeAsync(500);
    expect(splash()).toBeNull();
  });

  it("waits for the second frame, not the first", async () => {
    hideSplashWhenReady(Promise.resolve());
    await vi.advanceTimersByTimeAsync(FRAME_MS);
    expect(hiding()).toBe(false);
    await vi.advanceTimersByTimeAsync(FRAME_MS);
    expect(hiding()).toBe(true);
  });
});
