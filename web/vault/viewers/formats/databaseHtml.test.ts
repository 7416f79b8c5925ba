import initSqlJs, { type SqlJsStatic } from "sql.js";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { DAMAGED_DATABASE_TEXT, databaseHtml, EMPTY_TABLE_TEXT, NO_TABLES_TEXT, NOT_A_DATABASE_TEXT } from "./databaseHtml";

let SQL: SqlJsStatic;
beforeAll(async () => {
  SQL = await initSqlJs();
});

function databaseOf(statements: string): Uint8Array {
  const db = new SQL.Database();
  db.run(statements);
  const bytes = db.export();
  db.close();
  return bytes;
}

function shape(html: string): string[] {
  return [...html.matchAll(/<h2>(.*?)<\/h2>|<tr>(.*?)<\/tr>|<p>(.*?)<\/p>/g)].map(([, heading, row, line]) =>
    heading !== undefined ? `# ${heading}` : line !== undefined ? line : [...row.matchAll(/<t[dh]>(.*?)<\/t[dh]>/g)].map(([, cell]) => cell).join(" | "),
  );
}

describe("databaseHtml", () => {
  it("shows the tables in name order with their columns and rows, null as empty", () => {
    const bytes = databaseOf(`
      CREATE TABLE people (name TEXT, age INTEGER, photo BLOB);
      INSERT INTO people VALUES ('Ada', 36, x'0102'), ('Bo', NULL, NULL);
      CREATE TABLE empty (a TEXT);
      CREATE INDEX people_name ON people (name);`);
    expect(shape(databaseHtml(SQL, bytes))).toEqual(["# empty", EMPTY_TABLE_TEXT, "# people", "name | age | photo", "Ada | 36 | BLOB (2 bytes)", "Bo |  | "]);
  });

  it("says so when there are no tables of the user's", () => {
    expect(shape(databaseHtml(SQL, databaseOf("CREATE TABLE t (id INTEGER PRIMARY KEY AUTOINCREMENT); DROP TABLE t;")))).toEqual([NO_TABLES_TEXT]);
  });

  it.each([
    ["a double quote", 'say "hi"', 'say "hi"'],
    ["markup", "</table><script>alert(1)</script>", "&lt;/table&gt;&lt;script&gt;alert(1)&lt;/script&gt;"],
    ["an ampersand and a quote", `Tom & Jerry's "best"`, `Tom &amp; Jerry's "best"`],
  ])("reads and escapes a table name holding %s", (_, name, shown) => {
    const quoted = `"${name.replace(/"/g, '""')}"`;
    const html = databaseHtml(SQL, databaseOf(`CREATE TABLE ${quoted} (v TEXT); INSERT INTO ${quoted} VALUES ('<b>x</b>');`));
    expect(html).not.toMatch(/<(script|b)>/);
    expect(shape(html)).toEqual([`# ${shown}`, "v", "&lt;b&gt;x&lt;/b&gt;"]);
  });

  it("shows the first 500 rows of a longer table", () => {
    const html = databaseHtml(SQL, databaseOf(`CREATE TABLE n (i INTEGER); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 600) INSERT INTO n SELECT i FROM c;`));
    expect(shape(html).slice(2)).toEqual(Array.from({ length: 500 }, (_, i) => String(i + 1)));
  });

  it.each([
    ["bytes that are not a database", () => new TextEncoder().encode("not a database, only words ".repeat(100)), NOT_A_DATABASE_TEXT],
    [
      "a database with a broken page",
      () => {
        const bytes = databaseOf(`CREATE TABLE t (v TEXT); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 300) INSERT INTO t SELECT printf('%050d', i) FROM c;`);
        const pageSize = (bytes[16] << 8) | bytes[17];
        bytes.fill(0x5a, pageSize, 2 * pageSize);
        return bytes;
      },
      DAMAGED_DATABASE_TEXT,
    ],
  ])("refuses %s, and closes the database all the same", (_, make, reason) => {
    const bytes = make();
    const close = vi.spyOn(SQL.Database.prototype, "close");
    expect(() => databaseHtml(SQL, bytes)).toThrow(reason);
    expect(close).toHaveBeenCalledTimes(1);
  });
});
