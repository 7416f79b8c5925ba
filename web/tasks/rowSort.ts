// The board's in-page column sort. A header click cycles: first direction, reversed, then off
// (the service's order). Titles compare as people read them: case and accents ignored, numbers
// inside text by value; rows without a value go last; ties fall to the title, then the id.
import { clampPriority, pendingOn, personName, taskTitle } from "./taskText";
import type { BoardOrder, Task } from "./types";

export type SortColumn = "title" | "person" | "priority" | "finished";
export type ColumnSort = { column: SortColumn; direction: "asc" | "desc" } | null;

export const DEFAULT_SORT: ColumnSort = { column: "priority", direction: "desc" };

const firstDirection = (column: SortColumn): "asc" | "desc" => (column === "title" || column === "person" ? "asc" : "desc");

export function nextSort(current: ColumnSort, column: SortColumn): ColumnSort {
  if (!current || current.column !== column) return { column, direction: firstDirection(column) };
  if (current.direction === firstDirection(column)) return { column, direction: current.direction === "asc" ? "desc" : "asc" };
  return null;
}

/** The column sort after choosing an order: "Newest"/"Oldest" clear it, "Priority" restores the default. */
export const sortAfterOrder = (order: BoardOrder): ColumnSort => (order === "default" ? DEFAULT_SORT : null);

const collator = new Intl.Collator(undefined, { sensitivity: "base", numeric: true });

function valueOf(task: Task, column: SortColumn): string | number | null {
  switch (column) {
    case "title":
      return taskTitle(task);
    case "person": {
      const person = pendingOn(task);
      return person ? personName(person) : null;
    }
    case "priority":
      return typeof task.priority === "number" ? clampPriority(task.priority) : null;
    case "finished":
      return typeof task.finished_at === "number" ? task.finished_at : null;
  }
}

function compareValues(a: string | number, b: string | number): number {
  if (typeof a === "number" && typeof b === "number") return a - b;
  return collator.compare(String(a), String(b));
}

export function sortRows(rows: readonly Task[], sort: ColumnSort): Task[] {
  if (!sort) return [...rows];
  const sign = sort.direction === "asc" ? 1 : -1;
  return [...rows].sort((a, b) => {
    const va = valueOf(a, sort.column);
    const vb = valueOf(b, sort.column);
    if (va === null && vb !== null) return 1;
    if (vb === null && va !== null) return -1;
    const byValue = va !== null && vb !== null ? sign * compareValues(va, vb) : 0;
    if (byValue !== 0) return byValue;
    return collator.compare(taskTitle(a), taskTitle(b)) || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0);
  });
}
