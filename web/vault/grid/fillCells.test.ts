import { describe, expect, it } from "vitest";
import { filledRow } from "./fillCells";
import type { GridColumn } from "./types";

const columns: GridColumn[] = [
  { key: "note", label: "Note", editable: true },
  { key: "id", label: "Id" },
  { key: "tags", label: "Tags", editable: true, options: ["red", "blue"], multiple: true },
];

const source = { note: "copied", id: "1", tags: ["red", "blue"] };
const target = { note: "old", id: "2", tags: [] };

describe("filledRow", () => {
  it.each([
    ["an editable column takes the source's value", "note", false, { ...target, note: "copied" }],
    ["a read-only column keeps the target's value", "id", false, target],
    ["a column that is not in the grid changes nothing", "missing", false, target],
    ["nothing changes while the grid is disabled", "note", true, target],
    ["a list column takes the source's choices", "tags", false, { ...target, tags: ["red", "blue"] }],
  ] as const)("%s", (_case, key, disabled, expected) => {
    expect(filledRow(columns, key, source, target, disabled)).toEqual(expected);
  });

  it("gives the target a list of its own", () => {
    const filled = filledRow(columns, "tags", source, target);
    expect(filled.tags).not.toBe(source.tags);
  });

  it("returns the target itself when the value is already there", () => {
    const same = { note: "copied", id: "9", tags: [] };
    expect(filledRow(columns, "note", source, same)).toBe(same);
  });
});
