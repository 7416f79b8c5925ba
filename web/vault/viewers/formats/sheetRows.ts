// Cutting a worksheet's XML down to its first rows before the workbook reader sees it. The
// reader builds every row of every sheet in memory, so a sheet of 200,000 rows would take it
// many seconds and hundreds of megabytes to show 500; counting rows in the XML text is quick.

/** A row with something in it: a value, an inline string or a formula (empty styled rows do not count). */
function valueTagOf(prefix: string): RegExp {
  return new RegExp(`<${prefix}(?:v|is|f)[\\s>/]`);
}

/**
 * The sheet's XML with only its first `limit` rows that hold something, and how many such rows
 * the whole sheet has. XML that does not look like a sheet comes back as it was, for the
 * reader to judge.
 */
export function keepFirstRows(xml: string, limit: number): { xml: string; rows: number } {
  const open = /<([\w.-]+:)?sheetData\b[^>]*>/.exec(xml);
  if (!open || open[0].endsWith("/>")) return { xml, rows: 0 };
  const prefix = open[1] ?? "";
  const close = xml.indexOf(`</${prefix}sheetData>`, open.index);
  if (close < 0) return { xml, rows: 0 };
  const rowOpen = `<${prefix}row`;
  const rowClose = `</${prefix}row>`;
  const hasValue = valueTagOf(prefix);
  let rows = 0;
  let cut = -1;
  let at = open.index + open[0].length;
  for (;;) {
    const start = xml.indexOf(rowOpen, at);
    if (start < 0 || start >= close) break;
    const tagEnd = xml.indexOf(">", start);
    if (tagEnd < 0) break;
    if (xml.charCodeAt(tagEnd - 1) === 47 /* "/": a row with no cells */) {
      at = tagEnd + 1;
      continue;
    }
    const end = xml.indexOf(rowClose, tagEnd);
    if (end < 0 || end > close) break;
    at = end + rowClose.length;
    if (hasValue.test(xml.slice(tagEnd, end))) {
      rows++;
      if (rows === limit) cut = at;
    }
  }
  if (rows <= limit) return { xml, rows };
  return { xml: xml.slice(0, cut) + xml.slice(close), rows };
}

const ENTITIES: Readonly<Record<string, string>> = { lt: "<", gt: ">", amp: "&", quot: '"', apos: "'" };

function unescapeXml(text: string): string {
  return text.replace(/&(#x[0-9a-f]+|#\d+|\w+);/gi, (whole, name: string) => {
    if (name[0] === "#") return String.fromCodePoint(name[1].toLowerCase() === "x" ? parseInt(name.slice(2), 16) : parseInt(name.slice(1), 10));
    return ENTITIES[name] ?? whole;
  });
}

function attribute(tag: string, pattern: RegExp): string | undefined {
  const value = pattern.exec(tag)?.[1];
  return value === undefined ? undefined : unescapeXml(value);
}

/** A name the workbook reader refuses: longer than 31 characters or holding one of * ? : \\ / [ ]. */
function refusedName(name: string): boolean {
  return name.length > 31 || /[*?:\\/[\]]/.test(name);
}

/**
 * The workbook part with every sheet name the reader would refuse (and so refuse the whole
 * file) replaced by a stand-in, and the real name of each stand-in.
 */
export function renameRefusedSheets(workbookXml: string): { xml: string; realNames: Map<string, string> } {
  const realNames = new Map<string, string>();
  const xml = workbookXml.replace(/(<(?:[\w.-]+:)?sheet\b[^>]*?\sname=")([^"]*)(")/g, (whole, before: string, escaped: string, after: string) => {
    const name = unescapeXml(escaped);
    if (!refusedName(name)) return whole;
    const standIn = `velto sheet ${realNames.size + 1}`;
    realNames.set(standIn, name);
    return before + standIn + after;
  });
  return { xml, realNames };
}

/**
 * The part path of each sheet by its name, read from the workbook part and its relationships
 * ("xl/workbook.xml" and "xl/_rels/workbook.xml.rels").
 */
export function sheetPaths(workbookXml: string, relationshipsXml: string): Map<string, string> {
  const targets = new Map<string, string>();
  for (const [tag] of relationshipsXml.matchAll(/<(?:[\w.-]+:)?Relationship\b[^>]*>/g)) {
    const id = attribute(tag, /\sId="([^"]*)"/);
    const target = attribute(tag, /\sTarget="([^"]*)"/);
    if (id && target) targets.set(id, target.startsWith("/") ? target.slice(1) : `xl/${target}`);
  }
  const paths = new Map<string, string>();
  for (const [tag] of workbookXml.matchAll(/<(?:[\w.-]+:)?sheet\s[^>]*>/g)) {
    const name = attribute(tag, /\sname="([^"]*)"/);
    const id = attribute(tag, /\s[\w.-]+:id="([^"]*)"/);
    const path = id === undefined ? undefined : targets.get(id);
    if (name !== undefined && path) paths.set(name, path);
  }
  return paths;
}
