import { describe, expect, it } from "vitest";
import { keepFirstRows, renameRefusedSheets, sheetPaths } from "./sheetRows";

const row = (n: number, prefix = "") => `<${prefix}row r="${n}"><${prefix}c r="A${n}"><${prefix}v>${n}</${prefix}v></${prefix}c></${prefix}row>`;
const sheet = (rows: string, prefix = "") => `<${prefix}worksheet><${prefix}sheetData>${rows}</${prefix}sheetData><${prefix}mergeCells count="0"/></${prefix}worksheet>`;

describe("keepFirstRows", () => {
  it.each([
    ["fewer rows than the limit", sheet([1, 2].map((n) => row(n)).join("")), 3, 2, 2],
    ["more rows than the limit", sheet([1, 2, 3, 4, 5].map((n) => row(n)).join("")), 3, 5, 3],
    ["rows under a namespace prefix", sheet([1, 2, 3, 4].map((n) => row(n, "x:")).join(""), "x:"), 2, 4, 2],
    ["empty and styled-only rows, not counted", sheet(`${row(1)}<row r="2"/><row r="3"><c r="A3" s="1"/></row>${row(4)}${row(5)}`), 2, 3, 2],
    ["an inline string and a formula without a value", sheet(`<row r="1"><c t="inlineStr"><is><t>a</t></is></c></row><row r="2"><c><f>1+1</f></c></row>${row(3)}`), 2, 3, 2],
  ])("%s", (_, xml, limit, rows, kept) => {
    const result = keepFirstRows(xml, limit);
    expect(result.rows).toBe(rows);
    expect(result.xml.match(/<(?:x:)?v>|<is>|<f>/g)?.length).toBe(kept);
    // What follows the rows stays, so the sheet is still a whole sheet.
    expect(result.xml).toMatch(/<\/(x:)?sheetData><(x:)?mergeCells count="0"\/><\/(x:)?worksheet>$/);
  });

  it("leaves a sheet without rows as it is", () => {
    expect(keepFirstRows("<worksheet><sheetData/></worksheet>", 10)).toEqual({ xml: "<worksheet><sheetData/></worksheet>", rows: 0 });
  });
});

describe("the workbook's sheets", () => {
  const workbook = (names: string[]) =>
    `<workbook xmlns:r="rels"><sheets>${names.map((name, i) => `<sheet name="${name}" sheetId="${i + 1}" r:id="rId${i + 1}"/>`).join("")}</sheets></workbook>`;
  const relationships = `<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Target="/xl/worksheets/other.xml"/></Relationships>`;

  it("finds each sheet's part by its name, relative and absolute targets alike", () => {
    expect([...sheetPaths(workbook(["Sales", "A &amp; B"]), relationships)]).toEqual([
      ["Sales", "xl/worksheets/sheet1.xml"],
      ["A & B", "xl/worksheets/other.xml"],
    ]);
  });

  it("stands in for the names the reader refuses, and remembers the real ones", () => {
    const { xml, realNames } = renameRefusedSheets(workbook(["Fine", "&lt;/table&gt;&lt;script&gt;", "a".repeat(32)]));
    expect([...realNames]).toEqual([
      ["velto sheet 1", "</table><script>"],
      ["velto sheet 2", "a".repeat(32)],
    ]);
    expect([...sheetPaths(xml, relationships).keys()]).toEqual(["Fine", "velto sheet 1"]);
  });
});
