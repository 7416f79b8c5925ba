// The fill handle: dragging it from a cell copies that cell's value down (or up) the column.
import { isColumnEditable, withCell } from "./cellValues";
import type { GridColumn, GridRow } from "./types";

/** The target row with the source row's value of the column, when that column may be edited. */
export function filledRow(columns: readonly GridColumn[], columnKey: string, source: GridRow, target: GridRow, disabled = false): GridRow {
  const column = columns.find((candidate) => candidate.key === columnKey);
  if (!column || !isColumnEditable(column, disabled)) return target;
  const value = source[columnKey];
  // A list is copied so that later edits to one row cannot show up in another.
  return withCell(target, columnKey, Array.isArray(value) ? [...value] : value);
}
