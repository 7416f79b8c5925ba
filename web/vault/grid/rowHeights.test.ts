import { describe, expect, it } from "vitest";
import { clampRowHeight, draggedRowHeight, rowHeightAfterKey } from "./rowHeights";

describe("row heights", () => {
  it.each([
    [76, 76],
    [31, 32],
    [-500, 32],
    [481, 480],
    [1e9, 480],
    [100.6, 101],
    [Number.NaN, 76],
  ])("%d is kept as %d", (height, kept) => {
    expect(clampRowHeight(height)).toBe(kept);
  });

  it.each([
    ["dragging down grows the row", 76, 200, 250, 126],
    ["dragging up shrinks it", 76, 200, 170, 46],
    ["it stops at the smallest height", 76, 200, 0, 32],
    ["it stops at the largest height", 400, 100, 900, 480],
  ])("%s", (_case, start, fromY, toY, height) => {
    expect(draggedRowHeight(start, fromY, toY)).toBe(height);
  });

  it.each([
    ["ArrowDown", false, 76, 84],
    ["ArrowUp", false, 76, 68],
    ["ArrowDown", true, 76, 116],
    ["ArrowUp", true, 60, 32],
    ["ArrowDown", false, 478, 480],
    ["Home", false, 200, 32],
    ["End", false, 76, 480],
    ["ArrowLeft", false, 76, null],
    ["Enter", false, 76, null],
  ] as const)("%s (shift %s) from %d gives %j", (key, shift, height, next) => {
    expect(rowHeightAfterKey(height, key, shift)).toBe(next);
  });
});
