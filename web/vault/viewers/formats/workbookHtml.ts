// A workbook as an HTML page: each sheet in order under its name, one table row per row that
// holds something and, in it, every cell up to the row's last, as the cell's formatted text.
// Sheets are cut to their first rows before the reader opens the file (see sheetRows.ts).
import ExcelJS from "exceljs";
import JSZip from "jszip";
import { moreRowsText, TABLE_ROW_LIMIT } from "../delimitedText";
import { htmlTable, paragraph, previewDocument, sectionHeading } from "./previewDocument";
import { DAMAGED_TEXT, PreviewRefusal } from "./previewRefusal";
import { keepFirstRows, renameRefusedSheets, sheetPaths } from "./sheetRows";
import { checkZip } from "./zipGuard";

export const EMPTY_SHEET_TEXT = "Empty sheet.";
export const NO_SHEETS_TEXT = "This workbook has no sheets.";

interface PreparedWorkbook {
  /** The archive to read when it had to change, else null. */
  bytes: ArrayBuffer | null;
  /** The number of rows each sheet had, by the name the reader will give it. */
  rowsBySheet: Map<string, number>;
  /** The real names of sheets renamed for the reader. */
  realNames: Map<string, string>;
}

/**
 * Gets the archive ready for the reader: every sheet cut to its first rows, and names the
 * reader refuses (it rejects a whole file over a sheet called "a/b") replaced by stand-ins.
 */
async function prepareWorkbook(zip: JSZip): Promise<PreparedWorkbook> {
  const rowsBySheet = new Map<string, number>();
  const workbook = zip.file("xl/workbook.xml");
  const relationships = zip.file("xl/_rels/workbook.xml.rels");
  if (!workbook || !relationships) return { bytes: null, rowsBySheet, realNames: new Map() };
  const renamed = renameRefusedSheets(await workbook.async("string"));
  let cut = renamed.realNames.size > 0;
  if (cut) zip.file("xl/workbook.xml", renamed.xml);
  for (const [name, path] of sheetPaths(renamed.xml, await relationships.async("string"))) {
    const part = zip.file(path);
    if (!part) continue;
    const sheet = keepFirstRows(await part.async("string"), TABLE_ROW_LIMIT);
    rowsBySheet.set(name, sheet.rows);
    if (sheet.rows > TABLE_ROW_LIMIT) {
      zip.file(path, sheet.xml);
      cut = true;
    }
  }
  // Stored, not compressed: the reader unpacks it again at once.
  return { bytes: cut ? await zip.generateAsync({ type: "arraybuffer", compression: "STORE" }) : null, rowsBySheet, realNames: renamed.realNames };
}

function cellText(cell: ExcelJS.Cell): string {
  try {
    return cell.text ?? "";
  } catch {
    return "";
  }
}

/** The HTML page for a workbook's bytes. */
export async function workbookHtml(buffer: ArrayBuffer): Promise<string> {
  await checkZip(new Uint8Array(buffer));
  let zip: JSZip;
  try {
    zip = await JSZip.loadAsync(buffer);
  } catch {
    throw new PreviewRefusal(DAMAGED_TEXT);
  }
  const { bytes, rowsBySheet, realNames } = await prepareWorkbook(zip);
  const workbook = new ExcelJS.Workbook();
  await workbook.xlsx.load(bytes ?? buffer);
  if (workbook.worksheets.length === 0) return previewDocument(paragraph(NO_SHEETS_TEXT));
  const parts: string[] = [];
  for (const sheet of workbook.worksheets) {
    parts.push(sectionHeading(realNames.get(sheet.name) ?? sheet.name));
    const rows: string[][] = [];
    sheet.eachRow((row) => {
      if (rows.length === TABLE_ROW_LIMIT) return;
      const cells: string[] = [];
      for (let column = 1; column <= row.cellCount; column++) cells.push(cellText(row.getCell(column)));
      rows.push(cells);
    });
    if (rows.length === 0) {
      parts.push(paragraph(EMPTY_SHEET_TEXT));
      continue;
    }
    parts.push(htmlTable(rows));
    const total = Math.max(rowsBySheet.get(sheet.name) ?? 0, rows.length);
    if (total > TABLE_ROW_LIMIT) parts.push(paragraph(moreRowsText(total)));
  }
  return previewDocument(parts.join(""));
}
