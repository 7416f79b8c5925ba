// How a cell's value reads as text, and how text (typed, chosen or pasted) becomes a value.
import type { GridColumn, GridRow } from "./types";

/** The text a cell shows and copies: lists joined with ", ", nothing for an empty value. */
export function cellText(value: unknown): string {
  if (value == null) return "";
  if (Array.isArray(value)) return value.map(cellText).join(", ");
  if (typeof value === "object") return JSON.stringify(value);
  return String(value);
}

/** The choices a list cell holds; a single text counts as one choice. */
export function cellChoices(value: unknown): string[] {
  if (Array.isArray(value)) return value.map(cellText);
  const text = cellText(value);
  return text === "" ? [] : [text];
}

/** Whether the user may change the column's cells. */
export function isColumnEditable(column: GridColumn, disabled: boolean): boolean {
  return column.editable === true && !disabled;
}

export type EditorKind = "choices" | "choice" | "text";

export function editorKindOf(column: GridColumn): EditorKind {
  if (column.options && column.options.length > 0) return column.multiple ? "choices" : "choice";
  return "text";
}

/** The row with one cell replaced; the row itself when the value is already there. */
export function withCell(row: GridRow, key: string, value: unknown): GridRow {
  if (Object.is(row[key], value)) return row;
  return { ...row, [key]: value };
}

/** A new row: an empty text in every column. */
export function emptyRow(columns: readonly GridColumn[]): GridRow {
  return Object.fromEntries(columns.map((column) => [column.key, ""]));
}

function matchOption(options: readonly string[], text: string): string | undefined {
  const wanted = text.trim();
  const exact = options.find((option) => option === wanted);
  if (exact !== undefined) return exact;
  const folded = wanted.toLocaleLowerCase();
  return options.find((option) => option.toLocaleLowerCase() === folded);
}

/**
 * The value pasted text gives a cell of the column, or undefined when the text is not a value
 * the column can take. Text columns take any text. A choice column takes one of its options
 * (matched without regard to case, so "yes" fills "Yes") or nothing; a list column takes its
 * options separated by commas, the way the cell shows them. Text naming something that is not
 * an option leaves the cell as it was rather than storing a choice the form never offered.
 */
export function pastedValue(column: GridColumn, text: string): unknown {
  const options = column.options ?? [];
  switch (editorKindOf(column)) {
    case "text":
      return text;
    case "choice":
      return text.trim() === "" ? "" : matchOption(options, text);
    case "choices": {
      const whole = matchOption(options, text);
      if (whole !== undefined) return [whole];
      const parts = text.split(",").filter((part) => part.trim() !== "");
      const chosen = parts.map((part) => matchOption(options, part));
      return chosen.every((choice) => choice !== undefined) ? [...new Set(chosen)] : undefined;
    }
  }
}
