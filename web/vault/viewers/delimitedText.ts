// CSV and TSV: the parser the table viewer and the spreadsheet grid's paste share, and the
// bounded view of a file that the table viewer draws. Files can be large (tens of megabytes),
// so the scan copies runs of plain characters in one slice instead of one character at a time,
// and the view keeps only the rows it shows while counting the rest.
import { extensionOf, mimeEssence } from "./mediaKind";

export type Delimiter = "," | "\t";

/** A tab for ".tsv" files and tab-separated content, a comma for everything else. */
export function delimiterFor(title: string, contentType: string): Delimiter {
  return extensionOf(title) === "tsv" || mimeEssence(contentType) === "text/tab-separated-values" ? "\t" : ",";
}

const QUOTE = 34;
const LINE_FEED = 10;
const CARRIAGE_RETURN = 13;

/**
 * Calls `onRow` with each row of the text. Outside quotes a double quote opens a quoted field,
 * the delimiter ends a field, a line feed ends a row and a carriage return is dropped; inside
 * quotes two double quotes stand for one and a single one closes the quotes. A last row without
 * a line feed still counts when it holds anything, so a trailing line feed adds no empty row.
 * A byte-order mark at the start is not part of the first field.
 */
function scanRows(text: string, delimiter: Delimiter, onRow: (row: string[]) => void): void {
  const delimiterCode = delimiter.charCodeAt(0);
  const end = text.length;
  let i = text.charCodeAt(0) === 0xfeff ? 1 : 0;
  let row: string[] = [];
  let field = "";
  let quoted = false;
  while (i < end) {
    if (quoted) {
      const quote = text.indexOf('"', i);
      if (quote < 0) {
        field += text.slice(i);
        break;
      }
      field += text.slice(i, quote);
      if (text.charCodeAt(quote + 1) === QUOTE) {
        field += '"';
        i = quote + 2;
      } else {
        quoted = false;
        i = quote + 1;
      }
      continue;
    }
    let j = i;
    for (; j < end; j++) {
      const c = text.charCodeAt(j);
      if (c === QUOTE || c === delimiterCode || c === LINE_FEED || c === CARRIAGE_RETURN) break;
    }
    field += text.slice(i, j);
    if (j === end) break;
    const c = text.charCodeAt(j);
    if (c === QUOTE) {
      quoted = true;
    } else if (c === delimiterCode) {
      row.push(field);
      field = "";
    } else if (c === LINE_FEED) {
      row.push(field);
      onRow(row);
      row = [];
      field = "";
    }
    i = j + 1;
  }
  if (field !== "" || row.length > 0) {
    row.push(field);
    onRow(row);
  }
}

/** Every row of a CSV or TSV text, each a list of its fields. */
export function parseDelimited(text: string, delimiter: Delimiter): string[][] {
  const rows: string[][] = [];
  scanRows(text, delimiter, (row) => rows.push(row));
  return rows;
}

export const TABLE_ROW_LIMIT = 500;
export const EMPTY_TABLE_TEXT = "This file is empty.";

/** The line under a table cut at the row limit. */
export function moreRowsText(totalRows: number): string {
  return `Showing the first ${TABLE_ROW_LIMIT} of ${totalRows} rows. Download to see them all.`;
}

export interface TablePreview {
  header: string[];
  /** At most `TABLE_ROW_LIMIT` data rows, each exactly as wide as the header. */
  rows: string[][];
  /** Data rows in the whole file, the header not counted. */
  totalRows: number;
  /** `moreRowsText` when rows were left out, else null. */
  moreRows: string | null;
}

function fitTo(width: number, row: string[]): string[] {
  if (row.length === width) return row;
  if (row.length > width) return row.slice(0, width);
  return [...row, ...Array<string>(width - row.length).fill("")];
}

/** The table the viewer shows for a CSV or TSV text: its header and first rows, or null when the file has no rows at all. */
export function tablePreview(text: string, delimiter: Delimiter): TablePreview | null {
  const kept: string[][] = [];
  let rowsSeen = 0;
  scanRows(text, delimiter, (row) => {
    rowsSeen++;
    if (kept.length <= TABLE_ROW_LIMIT) kept.push(row);
  });
  if (kept.length === 0) return null;
  const [header, ...data] = kept;
  const totalRows = rowsSeen - 1;
  return {
    header,
    rows: data.map((row) => fitTo(header.length, row)),
    totalRows,
    moreRows: totalRows > TABLE_ROW_LIMIT ? moreRowsText(totalRows) : null,
  };
}
