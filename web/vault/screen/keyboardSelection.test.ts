import { describe, expect, it } from "vitest";
import { gridColumns, nextSelection, type Arrow } from "./keyboardSelection";

// 8 tiles in rows of 6 (0-5, 6-7), then 3 items (8, 9, 10).
const grid = { folderCount: 8, itemCount: 3, columns: 6 };
const list = { folderCount: 8, itemCount: 3, columns: 1 };
const tilesOnly = { folderCount: 8, itemCount: 0, columns: 6 };

describe("arrow keys over folders and items", () => {
  it.each<[string, typeof grid, number | null, Arrow, number | null]>([
    ["nothing selected, Down picks the first", grid, null, "ArrowDown", 0],
    ["nothing selected, Right picks the first", grid, null, "ArrowRight", 0],
    ["nothing selected, Up picks the last", grid, null, "ArrowUp", 10],
    ["nothing selected, Left picks the last", grid, null, "ArrowLeft", 10],
    ["Down jumps a row of tiles", grid, 1, "ArrowDown", 7],
    ["Down into a shorter row lands on its last tile", grid, 4, "ArrowDown", 7],
    ["Down from the last row of tiles goes to the first item", grid, 6, "ArrowDown", 8],
    ["Down among items steps by one", grid, 8, "ArrowDown", 9],
    ["Down stops at the last entry", grid, 10, "ArrowDown", 10],
    ["Up from the first item goes to the last tile", grid, 8, "ArrowUp", 7],
    ["Up jumps a row of tiles", grid, 7, "ArrowUp", 1],
    ["Up stops in the first row", grid, 3, "ArrowUp", 3],
    ["Right steps by one across the grid", grid, 5, "ArrowRight", 6],
    ["Left stops at the first entry", grid, 0, "ArrowLeft", 0],
    ["Right stops at the last entry", grid, 10, "ArrowRight", 10],
    ["in list layout Down steps by one", list, 1, "ArrowDown", 2],
    ["in list layout Up steps by one", list, 5, "ArrowUp", 4],
    ["Down from the last row with no items stays", tilesOnly, 7, "ArrowDown", 7],
    ["a selection past the end (items went away) starts again", grid, 40, "ArrowDown", 0],
  ])("%s", (_, layout, current, arrow, expected) => {
    expect(nextSelection(current, arrow, layout)).toBe(expected);
  });

  it("has nothing to select in an empty view", () => {
    expect(nextSelection(null, "ArrowDown", { folderCount: 0, itemCount: 0, columns: 6 })).toBeNull();
  });

  it.each([
    ["table", 1400, 1],
    ["grid", 1024, 6],
    ["grid", 1023, 4],
    ["grid", 640, 4],
    ["grid", 639, 3],
  ] as const)("%s layout %i px wide has %i columns", (layout, width, columns) => {
    expect(gridColumns(layout, width)).toBe(columns);
  });
});
