import { describe, expect, it } from "vitest";
import { pasteIntoRows } from "./pasteCells";
import type { GridColumn, GridRow } from "./types";

const columns: GridColumn[] = [
  { key: "name", label: "Name", editable: true },
  { key: "id", label: "Id" },
  { key: "note", label: "Note", editable: true },
  { key: "status", label: "Status", editable: true, options: ["Open", "Done"] },
  { key: "tags", label: "Tags", editable: true, options: ["red", "green", "blue"], multiple: true },
];

const rows: GridRow[] = [
  { name: "a", id: "1", note: "", status: "Open", tags: [] },
  { name: "b", id: "2", note: "", status: "Open", tags: ["red"] },
  { name: "c", id: "3", note: "", status: "", tags: [] },
];

describe("pasteIntoRows", () => {
  it.each([
    ["one value into one cell", { rowIndex: 1, columnIndex: 2 }, "hello", { 1: { note: "hello" } }],
    [
      "a block rightwards and downwards, the read-only column keeping its value",
      { rowIndex: 0, columnIndex: 0 },
      "x\t99\tfirst\ny\t98\tsecond",
      { 0: { name: "x", note: "first" }, 1: { name: "y", note: "second" } },
    ],
    [
      "quoted cells holding a tab, a line break and a doubled quote",
      { rowIndex: 0, columnIndex: 2 },
      '"one\ttwo"\n"line 1\nline 2"\n"say ""hi"""',
      { 0: { note: "one\ttwo" }, 1: { note: "line 1\nline 2" }, 2: { note: 'say "hi"' } },
    ],
    ["more columns than remain: the overflow is dropped", { rowIndex: 2, columnIndex: 3 }, "Done\tblue\textra\tmore", { 2: { status: "Done", tags: ["blue"] } }],
    ["more lines than rows: no row is added", { rowIndex: 1, columnIndex: 0 }, "p\nq\nr\ns\n", { 1: { name: "p" }, 2: { name: "q" } }],
    ["starting on a read-only column writes only the editable ones after it", { rowIndex: 0, columnIndex: 1 }, "7\tnoted", { 0: { note: "noted" } }],
    ["Windows line ends", { rowIndex: 0, columnIndex: 0 }, "x\r\ny\r\n", { 0: { name: "x" }, 1: { name: "y" } }],
    ["an empty field clears the cell", { rowIndex: 1, columnIndex: 0 }, "\tz\tafter", { 1: { name: "", note: "after" } }],
    ["a choice is matched without regard to case", { rowIndex: 0, columnIndex: 3 }, "done", { 0: { status: "Done" } }],
    ["an empty choice clears the cell", { rowIndex: 0, columnIndex: 3 }, "\t", { 0: { status: "", tags: [] } }],
    ["a list of choices separated by commas", { rowIndex: 0, columnIndex: 4 }, "Green, red,green", { 0: { tags: ["green", "red"] } }],
    ["text that is not an option leaves a choice cell alone", { rowIndex: 0, columnIndex: 3 }, "Maybe\tred, purple", {}],
  ] as const)("%s", (_case, start, text, changes) => {
    const expected = rows.map((row, index) => ({ ...row, ...(changes as Record<number, GridRow>)[index] }));
    expect(pasteIntoRows(rows, columns, start, text)).toEqual(expected);
  });

  it("keeps the rows the paste did not reach, and the list itself when nothing changed", () => {
    const pasted = pasteIntoRows(rows, columns, { rowIndex: 1, columnIndex: 0 }, "new");
    expect(pasted[0]).toBe(rows[0]);
    expect(pasted[2]).toBe(rows[2]);
    expect(pasteIntoRows(rows, columns, { rowIndex: 0, columnIndex: 1 }, "1")).toBe(rows);
    expect(pasteIntoRows(rows, columns, { rowIndex: 0, columnIndex: 0 }, "a")).toBe(rows);
  });

  it("changes nothing while the grid is disabled", () => {
    expect(pasteIntoRows(rows, columns, { rowIndex: 0, columnIndex: 0 }, "x\ty\tz", true)).toBe(rows);
  });

  it("leaves the rows it was given untouched", () => {
    const before = structuredClone(rows);
    pasteIntoRows(rows, columns, { rowIndex: 0, columnIndex: 0 }, "x\t\ty\tDone\tblue");
    expect(rows).toEqual(before);
  });
});
