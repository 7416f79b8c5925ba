import { describe, expect, test } from "vitest";
import { rowAt, rowOffsets, rowsInBand } from "./windowRange";

const keys = ["a", "b", "c", "d", "e"];
// a=10, b=guess 50, c=30, d=guess 50, e=0 (an empty row)
const offsets = rowOffsets(keys, new Map([["a", 10], ["c", 30], ["e", 0]]), 50);

describe("row offsets", () => {
  test("measured heights where known, the guess elsewhere", () => {
    expect(Array.from(offsets)).toEqual([0, 10, 60, 90, 140, 140]);
  });

  test.each([
    [-5, 0],
    [0, 0],
    [9.9, 0],
    [10, 1],
    [59, 1],
    [60, 2],
    [139, 3],
    [140, 5],
    [1_000, 5],
  ])("the row at %d is %d", (y, index) => expect(rowAt(offsets, y)).toBe(index));

  test.each<[number, number, { start: number; end: number }]>([
    [0, 20, { start: 0, end: 2 }],
    [15, 95, { start: 1, end: 4 }],
    [60, 60, { start: 2, end: 2 }],
    [130, 1_000, { start: 3, end: 5 }],
    [500, 900, { start: 5, end: 5 }],
  ])("the band %d–%d holds rows %j", (top, bottom, range) => expect(rowsInBand(offsets, top, bottom)).toEqual(range));

  test("an empty list", () => {
    const none = rowOffsets([], new Map(), 50);
    expect(rowsInBand(none, 0, 100)).toEqual({ start: 0, end: 0 });
  });
});
