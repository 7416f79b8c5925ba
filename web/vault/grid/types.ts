// What the spreadsheet grid edits: a table field's columns and its rows, each row an object
// keyed by column key. Values arrive from a workflow's form as they were sent, so a cell may
// hold text, a list of choices, or anything else the run put there.

export interface GridColumn {
  key: string;
  label: string;
  editable?: boolean;
  /** The only values the column takes, when it is a choice. */
  options?: readonly string[];
  /** With `options`: the cell holds a list of them. */
  multiple?: boolean;
}

export type GridRow = Readonly<Record<string, unknown>>;

/** A cell of the body: its row from 0 and its field column from 0 (the row-number column not counted). */
export interface GridCellPosition {
  rowIndex: number;
  columnIndex: number;
}
