// Files of every kind the Vault's viewer shows, made here in Node with the same libraries the
// viewer reads them with (or by hand where the format is simple), and the hostile ones: zip
// bombs honest and lying, a cut-off archive, a 200,000-row sheet, a 50 MB CSV, files that only
// pretend to be SQLite or PDF, a database with a broken page, names that are markup, an SVG
// with a script, names without an extension.
import ExcelJS from "exceljs";
import JSZip from "jszip";
import initSqlJs from "sql.js";
import { createDeflateRaw, crc32, deflateSync } from "node:zlib";

export interface Fixture {
  name: string;
  type: string;
  bytes: Buffer;
}

export const HOSTILE_NAME = "</table><script>window.__ran=1</script>";

// ---- spreadsheets ----

export async function workbook(fill: (book: ExcelJS.Workbook) => void): Promise<Buffer> {
  const book = new ExcelJS.Workbook();
  fill(book);
  return Buffer.from(await book.xlsx.writeBuffer());
}

/** Two sheets, the second empty. */
export function salesWorkbook(): Promise<Buffer> {
  return workbook((book) => {
    const sheet = book.addWorksheet("Sales");
    sheet.addRow(["Region", "Revenue"]);
    sheet.addRow(["North", 1250]);
    sheet.addRow(["South", 980]);
    book.addWorksheet("Notes");
  });
}

/** A sheet whose name is markup (a name the spreadsheet programs themselves would not allow). */
export async function hostileSheetWorkbook(): Promise<Buffer> {
  const zip = await JSZip.loadAsync(await workbook((book) => book.addWorksheet("Plain").addRow(["cell"])));
  const escaped = HOSTILE_NAME.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
  const part = (await zip.file("xl/workbook.xml")!.async("string")).replace('name="Plain"', `name="${escaped}"`);
  zip.file("xl/workbook.xml", part);
  return zip.generateAsync({ type: "nodebuffer", compression: "DEFLATE" });
}

/**
 * One sheet of `rows` rows and `columns` columns (a number, then text), written straight into the
 * sheet's XML (the writer takes many seconds for this many).
 */
export async function longWorkbook(rows: number, columns = 2): Promise<Buffer> {
  const zip = await JSZip.loadAsync(await workbook((book) => book.addWorksheet("Long").addRow(["placeholder"])));
  const path = "xl/worksheets/sheet1.xml";
  const sheet = await zip.file(path)!.async("string");
  const body: string[] = [];
  for (let r = 1; r <= rows; r++) {
    const cells = [`<c r="A${r}"><v>${r}</v></c>`];
    for (let c = 1; c < columns; c++) cells.push(`<c r="${String.fromCharCode(65 + c)}${r}" t="inlineStr"><is><t>row ${r} column ${c} ${(r * 7919 + c) % 100003}</t></is></c>`);
    body.push(`<row r="${r}">${cells.join("")}</row>`);
  }
  zip.file(path, sheet.replace(/<sheetData>[\s\S]*<\/sheetData>/, `<sheetData>${body.join("")}</sheetData>`));
  return zip.generateAsync({ type: "nodebuffer", compression: "DEFLATE" });
}

/** A workbook of about `megabytes` MB on disk: one sheet of six columns and as many rows as it takes. */
export async function wideWorkbook(megabytes: number): Promise<Buffer> {
  // About 47 bytes of compressed sheet per row of these six columns.
  return longWorkbook(Math.round((megabytes * 1024 * 1024) / 47), 6);
}

// ---- zip archives ----

/** Offsets of an entry's size fields: in its local header and in its central-directory record. */
function sizeFields(zip: Buffer, name: string): { local: number; central: number } {
  const end = zip.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  let at = zip.readUInt32LE(end + 16);
  while (zip.readUInt32LE(at) === 0x02014b50) {
    const nameLength = zip.readUInt16LE(at + 28);
    if (zip.toString("utf8", at + 46, at + 46 + nameLength) === name) return { local: zip.readUInt32LE(at + 42), central: at };
    at += 46 + nameLength + zip.readUInt16LE(at + 30) + zip.readUInt16LE(at + 32);
  }
  throw new Error(`no entry ${name}`);
}

/** The archive with an entry claiming to unpack to `size` bytes, whatever it really holds. */
export function withClaimedSize(zip: Buffer, name: string, size: number): Buffer {
  const patched = Buffer.from(zip);
  const { local, central } = sizeFields(patched, name);
  patched.writeUInt32LE(size, local + 22);
  patched.writeUInt32LE(size, central + 24);
  return patched;
}

/** `size` zero bytes, deflated without ever holding them all. */
async function deflatedZeros(size: number): Promise<Buffer> {
  const deflate = createDeflateRaw({ level: 9 });
  const parts: Buffer[] = [];
  deflate.on("data", (part: Buffer) => parts.push(part));
  const done = new Promise((resolve) => deflate.on("end", resolve));
  const chunk = Buffer.alloc(1 << 20);
  for (let written = 0; written < size; written += chunk.length) {
    if (!deflate.write(chunk.subarray(0, Math.min(chunk.length, size - written)))) await new Promise((resolve) => deflate.once("drain", resolve));
  }
  deflate.end();
  await done;
  return Buffer.concat(parts);
}

/**
 * A real bomb: the archive `zip` with one more entry, `name`, of `size` zero bytes (about a
 * thousandth of that on disk), its sizes honestly declared.
 */
export async function withBomb(zip: Buffer, name: string, size: number): Promise<Buffer> {
  const loaded = await JSZip.loadAsync(zip);
  const padded = await loaded.generateAsync({ type: "nodebuffer", compression: "DEFLATE" });
  const data = await deflatedZeros(size);
  const crc = zeroCrc(size);
  const fileName = Buffer.from(name);
  const local = Buffer.alloc(30);
  local.writeUInt32LE(0x04034b50, 0);
  local.writeUInt16LE(20, 4);
  local.writeUInt16LE(8, 8);
  local.writeUInt32LE(crc, 14);
  local.writeUInt32LE(data.length, 18);
  local.writeUInt32LE(size, 22);
  local.writeUInt16LE(fileName.length, 26);
  // The new entry goes before the old central directory, which is then rewritten after it.
  const end = padded.lastIndexOf(Buffer.from([0x50, 0x4b, 0x05, 0x06]));
  const directoryStart = padded.readUInt32LE(end + 16);
  const directorySize = padded.readUInt32LE(end + 12);
  const entryOffset = directoryStart;
  const central = Buffer.alloc(46);
  central.writeUInt32LE(0x02014b50, 0);
  central.writeUInt16LE(20, 4);
  central.writeUInt16LE(20, 6);
  central.writeUInt16LE(8, 10);
  central.writeUInt32LE(crc, 16);
  central.writeUInt32LE(data.length, 20);
  central.writeUInt32LE(size, 24);
  central.writeUInt16LE(fileName.length, 28);
  central.writeUInt32LE(entryOffset, 42);
  const newDirectoryStart = entryOffset + local.length + fileName.length + data.length;
  const endRecord = Buffer.from(padded.subarray(end));
  endRecord.writeUInt16LE(endRecord.readUInt16LE(8) + 1, 8);
  endRecord.writeUInt16LE(endRecord.readUInt16LE(10) + 1, 10);
  endRecord.writeUInt32LE(directorySize + central.length + fileName.length, 12);
  endRecord.writeUInt32LE(newDirectoryStart, 16);
  return Buffer.concat([
    padded.subarray(0, directoryStart),
    local,
    fileName,
    data,
    padded.subarray(directoryStart, directoryStart + directorySize),
    central,
    fileName,
    endRecord,
  ]);
}

/** The CRC-32 of `size` zero bytes, computed a megabyte at a time. */
function zeroCrc(size: number): number {
  const chunk = Buffer.alloc(1 << 20);
  let crc = 0;
  for (let done = 0; done < size; done += chunk.length) crc = crc32(chunk.subarray(0, Math.min(chunk.length, size - done)), crc);
  return crc;
}

// ---- documents ----

const WORD = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

/** A one-page DOCX with a heading and a paragraph, written part by part. */
export function letterDocx(heading: string, text: string): Promise<Buffer> {
  const zip = new JSZip();
  zip.file(
    "[Content_Types].xml",
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/><Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/></Types>`,
  );
  zip.file(
    "_rels/.rels",
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>`,
  );
  zip.file(
    "word/_rels/document.xml.rels",
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/></Relationships>`,
  );
  zip.file(
    "word/styles.xml",
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:styles xmlns:w="${WORD}"><w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:rPr><w:b/><w:sz w:val="40"/></w:rPr></w:style></w:styles>`,
  );
  zip.file(
    "word/document.xml",
    `<?xml version="1.0" encoding="UTF-8" standalone="yes"?><w:document xmlns:w="${WORD}"><w:body><w:p><w:pPr><w:pStyle w:val="Heading1"/></w:pPr><w:r><w:t>${heading}</w:t></w:r></w:p><w:p><w:r><w:t>${text}</w:t></w:r></w:p><w:sectPr><w:pgSz w:w="11906" w:h="16838"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440"/></w:sectPr></w:body></w:document>`,
  );
  return zip.generateAsync({ type: "nodebuffer", compression: "DEFLATE" });
}

/** A PDF of US-letter pages, each with one line of text in Helvetica, objects and cross-references written by hand. */
export function textPdf(lines: string[]): Buffer {
  const objects: string[] = [];
  const pageIds = lines.map((_, i) => 4 + 2 * i);
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = `<< /Type /Pages /Kids [${pageIds.map((id) => `${id} 0 R`).join(" ")}] /Count ${lines.length} >>`;
  objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
  lines.forEach((line, i) => {
    const stream = `BT /F1 28 Tf 72 700 Td (${line.replace(/[()\\]/g, "\\$&")}) Tj ET`;
    objects[4 + 2 * i] = `<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> /Contents ${5 + 2 * i} 0 R >>`;
    objects[5 + 2 * i] = `<< /Length ${stream.length} >>\nstream\n${stream}\nendstream`;
  });
  let body = "%PDF-1.4\n";
  const offsets: number[] = [];
  for (let id = 1; id < objects.length; id++) {
    offsets[id] = body.length;
    body += `${id} 0 obj\n${objects[id]}\nendobj\n`;
  }
  const xref = body.length;
  body += `xref\n0 ${objects.length}\n0000000000 65535 f \n`;
  for (let id = 1; id < objects.length; id++) body += `${String(offsets[id]).padStart(10, "0")} 00000 n \n`;
  body += `trailer\n<< /Size ${objects.length} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(body, "latin1");
}

// ---- databases ----

export async function database(statements: string): Promise<Buffer> {
  const SQL = await initSqlJs();
  const db = new SQL.Database();
  try {
    db.run(statements);
    return Buffer.from(db.export());
  } finally {
    db.close();
  }
}

/** A database of about `megabytes` MB: three tables, the largest of rows of about a hundred bytes. */
export async function largeDatabase(megabytes: number): Promise<Buffer> {
  const SQL = await initSqlJs();
  const db = new SQL.Database();
  try {
    db.run("CREATE TABLE orders (id INTEGER PRIMARY KEY, customer TEXT, amount REAL, note TEXT); CREATE TABLE customers (name TEXT); CREATE TABLE empty (a TEXT);");
    db.run("INSERT INTO customers VALUES ('Ada'), ('Bo');");
    const rows = Math.round((megabytes * 1024 * 1024) / 110);
    db.run(
      `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${rows}) INSERT INTO orders SELECT i, 'customer ' || (i % 997), i * 1.5, printf('%070d', i) FROM n;`,
    );
    return Buffer.from(db.export());
  } finally {
    db.close();
  }
}

/** A database whose table's first page (the one right after the schema page) is overwritten with noise. */
export async function brokenPageDatabase(): Promise<Buffer> {
  const bytes = await database(
    `CREATE TABLE readings (id INTEGER PRIMARY KEY, note TEXT); ${Array.from({ length: 400 }, (_, i) => `INSERT INTO readings (note) VALUES ('reading ${i} ${"x".repeat(40)}');`).join("")}`,
  );
  const pageSize = bytes.readUInt16BE(16);
  for (let i = pageSize; i < 2 * pageSize; i++) bytes[i] = (i * 7919) & 0xff;
  return bytes;
}

// ---- pictures ----

/** A `size`×`size` PNG of one colour. */
export function squarePng(size: number, [r, g, b]: [number, number, number]): Buffer {
  const chunk = (type: string, data: Buffer) => {
    const head = Buffer.alloc(8);
    head.writeUInt32BE(data.length, 0);
    head.write(type, 4, "latin1");
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])) >>> 0, 0);
    return Buffer.concat([head, data, crc]);
  };
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;
  header[9] = 2;
  const row = Buffer.concat([Buffer.from([0]), Buffer.from(Array.from({ length: size }, () => [r, g, b]).flat())]);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(Buffer.concat(Array.from({ length: size }, () => row)))),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

export const SCRIPTED_SVG = Buffer.from(
  `<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120"><rect width="120" height="120" fill="#2f7d5b"/><script>parent.window.__ran = 1; window.__ran = 1;</script></svg>`,
);

/** A CSV of about `megabytes` MB: a header and rows of four fields, one quoted with a comma inside. */
export function largeCsv(megabytes: number): { bytes: Buffer; rows: number } {
  const lines = ["id,name,amount,note"];
  let size = 0;
  let rows = 0;
  while (size < megabytes * 1024 * 1024) {
    rows++;
    const line = `${rows},customer ${rows},${(rows * 3.7).toFixed(2)},"paid, on time"`;
    lines.push(line);
    size += line.length + 1;
  }
  return { bytes: Buffer.from(lines.join("\n")), rows };
}
