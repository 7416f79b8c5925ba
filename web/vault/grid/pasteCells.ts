// Pasting a block of cells: plain text read as tab-separated values (quoted fields may hold
// tabs and line breaks), laid over the grid from the selected cell rightwards and downwards.
// The block keeps its shape: a value that falls on a read-only column, or past the last column
// or row, is dropped rather than moved, so the pasted columns stay under the columns they were
// copied from. Pasting never adds rows.
import { parseDelimited } from "../viewers/delimitedText";
import { isColumnEditable, pastedValue, withCell } from "./cellValues";
import type { GridCellPosition, GridColumn, GridRow } from "./types";

/** The rows after pasting `text` at `start`; the same list when nothing changed. */
export function pasteIntoRows(
  rows: readonly GridRow[],
  columns: readonly GridColumn[],
  start: GridCellPosition,
  text: string,
  disabled = false,
): readonly GridRow[] {
  const block = parseDelimited(text, "\t");
  let changed: GridRow[] | null = null;
  block.forEach((line, lineIndex) => {
    const rowIndex = start.rowIndex + lineIndex;
    if (rowIndex < 0 || rowIndex >= rows.length) return;
    let row = rows[rowIndex];
    line.forEach((field, fieldIndex) => {
      const column = columns[start.columnIndex + fieldIndex];
      if (!column || !isColumnEditable(column, disabled)) return;
      const value = pastedValue(column, field);
      if (value !== undefined) row = withCell(row, column.key, value);
    });
    if (row !== rows[rowIndex]) {
      changed ??= [...rows];
      changed[rowIndex] = row;
    }
  });
  return changed ?? rows;
}
