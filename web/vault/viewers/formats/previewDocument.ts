// The HTML page a workbook or a database is shown as: one fixed light style, whatever the
// window's theme, so that a converted file looks the same everywhere. Every name and cell
// comes from the file, so everything put into the page is escaped first.

/** Text made safe to put between tags: `&`, `<` and `>` escaped. */
export function escapeHtml(text: string): string {
  return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

const STYLE = `
body { margin: 0; padding: 28px 32px; font: 14px/1.6 system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; color: #1f2328; background: #fff; }
h2 { font-size: 14px; font-weight: 600; color: #6e7781; margin: 24px 0 8px; }
h2:first-child { margin-top: 0; }
table { border-collapse: collapse; font-size: 13px; }
th, td { border: 1px solid #d0d7de; padding: 5px 9px; text-align: left; vertical-align: top; white-space: pre-wrap; }
th { background: #f6f8fa; font-weight: 600; }
p { margin: 8px 0; }
`;

/** A complete page around the body's markup (which must already be escaped). */
export function previewDocument(body: string): string {
  return `<!doctype html><html><head><meta charset="utf-8"><style>${STYLE}</style></head><body>${body}</body></html>`;
}

/** A heading with a sheet's or table's name. */
export function sectionHeading(name: string): string {
  return `<h2>${escapeHtml(name)}</h2>`;
}

/** A line of text (a message, or the note that rows were left out). */
export function paragraph(text: string): string {
  return `<p>${escapeHtml(text)}</p>`;
}

/** A table of text cells, with an optional header row. */
export function htmlTable(rows: readonly (readonly string[])[], header?: readonly string[]): string {
  const cells = (row: readonly string[], tag: "td" | "th") => row.map((cell) => `<${tag}>${escapeHtml(cell)}</${tag}>`).join("");
  const head = header ? `<thead><tr>${cells(header, "th")}</tr></thead>` : "";
  return `<table>${head}<tbody>${rows.map((row) => `<tr>${cells(row, "td")}</tr>`).join("")}</tbody></table>`;
}
