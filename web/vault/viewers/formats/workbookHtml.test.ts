import ExcelJS from "exceljs";
import JSZip from "jszip";
import { describe, expect, it } from "vitest";
import { DAMAGED_TEXT } from "./previewRefusal";
import { EMPTY_SHEET_TEXT, NO_SHEETS_TEXT, workbookHtml } from "./workbookHtml";

async function bytesOf(fill: (book: ExcelJS.Workbook) => void): Promise<ArrayBuffer> {
  const book = new ExcelJS.Workbook();
  fill(book);
  return (await book.xlsx.writeBuffer()) as ArrayBuffer;
}

/** The workbook with its sheets renamed in the workbook part, as a file made elsewhere could name them. */
async function renamed(bytes: ArrayBuffer, names: Record<string, string>): Promise<ArrayBuffer> {
  const zip = await JSZip.loadAsync(bytes);
  let part = await zip.file("xl/workbook.xml")!.async("string");
  for (const [from, to] of Object.entries(names)) part = part.replace(`name="${from}"`, `name="${to.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")}"`);
  zip.file("xl/workbook.xml", part);
  return zip.generateAsync({ type: "arraybuffer" });
}

/** The page's body as headings, table rows and lines, for comparing. */
function shape(html: string): string[] {
  const body = html.slice(html.indexOf("<body>") + 6, html.indexOf("</body>"));
  return [...body.matchAll(/<h2>(.*?)<\/h2>|<tr>(.*?)<\/tr>|<p>(.*?)<\/p>/g)].map(([, heading, row, line]) =>
    heading !== undefined ? `# ${heading}` : line !== undefined ? line : [...row.matchAll(/<td>(.*?)<\/td>/g)].map(([, cell]) => cell).join(" | "),
  );
}

describe("workbookHtml", () => {
  it("shows each sheet under its name, rows with something in them, cells up to each row's last, as their text", async () => {
    const bytes = await bytesOf((book) => {
      const sales = book.addWorksheet("Sales");
      sales.addRow(["Region", "Total", "Link", "Note"]);
      sales.addRow([
        "North",
        { formula: "1+1", result: 2 },
        { text: "site", hyperlink: "https://example.com" },
        { richText: [{ text: "bold", font: { bold: true } }, { text: " plain" }] },
      ]);
      sales.getCell("D4").value = "far";
      book.addWorksheet("Notes");
    });
    expect(shape(await workbookHtml(bytes))).toEqual(["# Sales", "Region | Total | Link | Note", "North | 2 | site | bold plain", " |  |  | far", "# Notes", EMPTY_SHEET_TEXT]);
  });

  it("says so when there are no sheets", async () => {
    const bytes = await bytesOf((book) => book.addWorksheet("Only"));
    const zip = await JSZip.loadAsync(bytes);
    zip.file("xl/workbook.xml", (await zip.file("xl/workbook.xml")!.async("string")).replace(/<sheets>.*<\/sheets>/, "<sheets/>"));
    expect(shape(await workbookHtml(await zip.generateAsync({ type: "arraybuffer" })))).toEqual([NO_SHEETS_TEXT]);
  });

  it.each([
    ["a sheet name holding markup", "</table><script>alert(1)</script>", "Plain"],
    ["a sheet name with an ampersand", "Profit & <Loss>", "Plain"],
    ["a cell holding markup", "Plain", "<img src=x onerror=alert(1)>"],
  ])("escapes %s", async (_, sheetName, cell) => {
    const bytes = await renamed(await bytesOf((book) => book.addWorksheet("Plain").addRow([cell])), { Plain: sheetName });
    const html = await workbookHtml(bytes);
    expect(html).not.toMatch(/<(script|img)\b/);
    expect(shape(html)).toEqual([`# ${sheetName.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")}`, cell.replace(/</g, "&lt;").replace(/>/g, "&gt;")]);
  });

  it.each([
    [500, false],
    [501, true],
  ])("of %i rows shows at most 500, and says when there were more", async (rows, cut) => {
    const bytes = await bytesOf((book) => {
      const sheet = book.addWorksheet("Long");
      for (let r = 1; r <= rows; r++) sheet.addRow([`row ${r}`]);
    });
    const lines = shape(await workbookHtml(bytes));
    expect(lines.filter((line) => line.startsWith("row "))).toHaveLength(500);
    expect(lines.at(cut ? -2 : -1)).toBe("row 500");
    expect(lines.includes(`Showing the first 500 of ${rows} rows. Download to see them all.`)).toBe(cut);
  });

  it("refuses a workbook cut off halfway", async () => {
    const bytes = await bytesOf((book) => book.addWorksheet("Sheet").addRow(["a"]));
    await expect(workbookHtml(bytes.slice(0, bytes.byteLength >> 1))).rejects.toThrow(DAMAGED_TEXT);
  });
});
