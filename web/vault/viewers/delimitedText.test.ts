import { describe, expect, it } from "vitest";
import { delimiterFor, parseDelimited, tablePreview } from "./delimitedText";

describe("delimiterFor", () => {
  it.each([
    ["rows.tsv", "text/plain", "\t"],
    ["rows.TSV", "", "\t"],
    ["rows", "text/tab-separated-values; charset=utf-8", "\t"],
    ["rows.csv", "text/csv", ","],
    ["rows.txt", "text/plain", ","],
  ])("%j served as %j splits at %j", (title, type, delimiter) => {
    expect(delimiterFor(title, type)).toBe(delimiter);
  });
});

describe("parseDelimited", () => {
  it.each([
    ["plain fields", "a,b,c\n1,2,3", ",", [["a", "b", "c"], ["1", "2", "3"]]],
    ["a trailing line feed adds no row", "a,b\n1,2\n", ",", [["a", "b"], ["1", "2"]]],
    ["CRLF line ends", "a,b\r\n1,2\r\n", ",", [["a", "b"], ["1", "2"]]],
    ["a quoted field keeps the delimiter, a doubled quote and a line break", 'name,note\nx,"one, ""two""\nthree"\n', ",", [["name", "note"], ["x", 'one, "two"\nthree']]],
    ["a carriage return inside quotes stays", '"a\r\nb"', ",", [["a\r\nb"]]],
    ["empty fields at the ends of a row", ",a,\n", ",", [["", "a", ""]]],
    ["an empty last field still counts", "a,", ",", [["a", ""]]],
    ["a blank line in the middle is a row of one empty field", "a\n\nb", ",", [["a"], [""], ["b"]]],
    ["a byte-order mark is not part of the header", "\uFEFFid,name\n1,x", ",", [["id", "name"], ["1", "x"]]],
    ["a quote mid-field opens quotes", 'a"b,c"d,e', ",", [["ab,cd", "e"]]],
    ["an unclosed quote runs to the end", 'a,"b\nc', ",", [["a", "b\nc"]]],
    ["tabs split, commas do not", "a,b\tc\n", "\t", [["a,b", "c"]]],
    ["nothing at all", "", ",", []],
    ["only line ends", "\n", ",", [[""]]],
  ] as const)("%s", (_case, text, delimiter, rows) => {
    expect(parseDelimited(text, delimiter)).toEqual(rows);
  });
});

function csvOf(dataRows: number): string {
  const lines = ["n,square"];
  for (let i = 1; i <= dataRows; i++) lines.push(`${i},${i * i}`);
  return lines.join("\n") + "\n";
}

describe("tablePreview", () => {
  it("shows a file of 501 data rows as 500 and the line saying so", () => {
    const preview = tablePreview(csvOf(501), ",");
    expect(preview?.header).toEqual(["n", "square"]);
    expect(preview?.rows).toHaveLength(500);
    expect(preview?.rows[499]).toEqual(["500", "250000"]);
    expect(preview?.totalRows).toBe(501);
    expect(preview?.moreRows).toBe("Showing the first 500 of 501 rows. Download to see them all.");
  });

  it("shows exactly 500 data rows without the line", () => {
    const preview = tablePreview(csvOf(500), ",");
    expect(preview?.rows).toHaveLength(500);
    expect(preview?.moreRows).toBeNull();
  });

  it("makes every row as wide as the header", () => {
    const preview = tablePreview("a,b,c\n1\n1,2,3,4\n", ",");
    expect(preview?.rows).toEqual([
      ["1", "", ""],
      ["1", "2", "3"],
    ]);
  });

  it("shows a header alone as a table without rows", () => {
    expect(tablePreview("a,b\n", ",")).toEqual({ header: ["a", "b"], rows: [], totalRows: 0, moreRows: null });
  });

  it.each(["", "\uFEFF"])("has nothing to show for %j", (text) => {
    expect(tablePreview(text, ",")).toBeNull();
  });
});
