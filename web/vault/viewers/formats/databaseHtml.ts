// A SQLite database as an HTML page: each table in name order under its name, with its column
// names and its first rows. The engine is SQLite compiled to WebAssembly, handed in by the
// caller so that the page's worker can load it from the packaged asset and tests from disk.
import type { SqlJsStatic, SqlValue } from "sql.js";
import { htmlTable, paragraph, previewDocument, sectionHeading } from "./previewDocument";
import { PreviewRefusal } from "./previewRefusal";

export const NO_TABLES_TEXT = "This database has no tables.";
export const EMPTY_TABLE_TEXT = "Empty table.";
export const NOT_A_DATABASE_TEXT = "It is not a SQLite database.";
export const DAMAGED_DATABASE_TEXT = "The database is damaged.";

const TABLES_QUERY = "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name";
export const TABLE_ROW_LIMIT = 500;

/** A table name as a quoted identifier: in double quotes, with each double quote inside doubled. */
export function quotedName(name: string): string {
  return `"${name.replace(/"/g, '""')}"`;
}

function cellText(value: SqlValue): string {
  if (value === null) return "";
  if (value instanceof Uint8Array) return `BLOB (${value.byteLength} bytes)`;
  return String(value);
}

/** SQLite's own failures in words; anything else goes on as it is. */
function explained(error: unknown): unknown {
  const message = error instanceof Error ? error.message : String(error);
  if (/file is not a database|file is encrypted/i.test(message)) return new PreviewRefusal(NOT_A_DATABASE_TEXT);
  if (/malformed|corrupt/i.test(message)) return new PreviewRefusal(DAMAGED_DATABASE_TEXT);
  return error;
}

/** The HTML page for a database's bytes. The database is closed afterwards, also when reading fails. */
export function databaseHtml(SQL: SqlJsStatic, bytes: Uint8Array): string {
  const database = new SQL.Database(bytes);
  try {
    const names = (database.exec(TABLES_QUERY)[0]?.values ?? []).map(([name]) => String(name));
    if (names.length === 0) return previewDocument(paragraph(NO_TABLES_TEXT));
    const parts: string[] = [];
    for (const name of names) {
      parts.push(sectionHeading(name));
      const statement = database.prepare(`SELECT * FROM ${quotedName(name)} LIMIT ${TABLE_ROW_LIMIT}`);
      try {
        const rows: string[][] = [];
        while (statement.step()) rows.push(statement.get().map(cellText));
        parts.push(rows.length === 0 ? paragraph(EMPTY_TABLE_TEXT) : htmlTable(rows, statement.getColumnNames()));
      } finally {
        statement.free();
      }
    }
    return previewDocument(parts.join(""));
  } catch (error) {
    throw explained(error);
  } finally {
    database.close();
  }
}
