// @vitest-environment happy-dom
import { afterEach, describe, expect, it, vi } from "vitest";
import { playDownloadCue } from "./downloadCue";

const realAnimate = Element.prototype.animate;
afterEach(() => {
  document.body.replaceChildren();
  Element.prototype.animate = realAnimate;
});

function preferReducedMotion(reduce: boolean) {
  vi.stubGlobal("matchMedia", (query: string) => ({ matches: reduce && query.includes("reduce") }));
}

describe("playDownloadCue", () => {
  it("drops a badge that is removed when its fall ends", () => {
    preferReducedMotion(false);
    const animation = { onfinish: null as (() => void) | null };
    const animate = vi.fn(() => animation);
    Element.prototype.animate = animate as unknown as Element["animate"];
    playDownloadCue();
    const badge = document.body.lastElementChild!;
    expect(badge.textContent).toBe("↓");
    expect(animate).toHaveBeenCalledWith(expect.any(Array), expect.objectContaining({ duration: 1000 }));
    animation.onfinish!();
    expect(badge.isConnected).toBe(false);
  });

  it("shows nothing to those who prefer reduced motion", () => {
    preferReducedMotion(true);
    playDownloadCue();
    expect(document.body.childElementCount).toBe(0);
  });
});
