import { describe, expect, it } from "vitest";
import { DEFAULT_SORT, nextSort, sortAfterOrder, sortRows, type ColumnSort, type SortColumn } from "./rowSort";
import type { Task } from "./types";

describe("column sort clicks", () => {
  it.each<[SortColumn, ColumnSort[]]>([
    ["title", [{ column: "title", direction: "asc" }, { column: "title", direction: "desc" }, null]],
    ["person", [{ column: "person", direction: "asc" }, { column: "person", direction: "desc" }, null]],
    ["priority", [{ column: "priority", direction: "desc" }, { column: "priority", direction: "asc" }, null]],
    ["finished", [{ column: "finished", direction: "desc" }, { column: "finished", direction: "asc" }, null]],
  ])("%s cycles first, reversed, cleared", (column, steps) => {
    let sort: ColumnSort = { column: column === "title" ? "priority" : "title", direction: "asc" };
    for (const expected of steps) {
      sort = nextSort(sort, column);
      expect(sort).toEqual(expected);
    }
  });

  it.each([
    ["default", DEFAULT_SORT],
    ["newest", null],
    ["oldest", null],
  ] as const)("order %s leaves the column sort %o", (order, sort) => {
    expect(sortAfterOrder(order)).toEqual(sort);
  });
});

describe("sorting rows", () => {
  const rows: Task[] = [
    { id: "5", title: "Task 10", priority: 1, finished_at: 300, assignee: { name: "Zoe" } },
    { id: "2", title: "task 9", priority: 3, creator: { name: "émile" } },
    { id: "3", title: "Éclair", priority: 1, finished_at: 100, assignee: { is_you: true } },
    { id: "1", title: "Éclair", finished_at: 200 },
    { id: "4", title: null, priority: 7, assignee: { name: "Arjun" } },
  ];
  const ids = (sort: ColumnSort) => sortRows(rows, sort).map((row) => row.id);

  it.each<[ColumnSort, string[]]>([
    [null, ["5", "2", "3", "1", "4"]],
    [{ column: "title", direction: "asc" }, ["1", "3", "4", "2", "5"]],
    [{ column: "title", direction: "desc" }, ["5", "2", "4", "1", "3"]],
    [{ column: "priority", direction: "desc" }, ["4", "2", "3", "5", "1"]],
    [{ column: "priority", direction: "asc" }, ["3", "5", "4", "2", "1"]],
    [{ column: "finished", direction: "desc" }, ["5", "1", "3", "4", "2"]],
    [{ column: "person", direction: "asc" }, ["4", "2", "3", "5", "1"]],
  ])("by %o", (sort, expected) => {
    expect(ids(sort)).toEqual(expected);
  });
});
