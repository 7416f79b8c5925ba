// Turning an item's bytes into what a viewer shows: the effective type and media kind, the text
// of text and table files, the bytes of a DOCX, the HTML of a workbook or database, and an object
// URL of the bytes for the players, the image and the download link. Workbooks and databases are
// converted in workers (formats/), so a large or hostile file never holds up the window.
import { readItemContent } from "../itemRequests";
import type { MediaKind, PreviewContent, ViewerItem } from "../types";
import { CONVERSION_FAILED_TEXT } from "./formats/previewRefusal";
import { workerConverters } from "./formats/workerConversions";
import { classifyContent } from "./mediaKind";
import type { PreviewLoader } from "./previewCache";

export const LOAD_FAILED_TEXT = "Could not load this item.";
export { CONVERSION_FAILED_TEXT } from "./formats/previewRefusal";

/** Fetches an item's bytes; the Vault's content call unless a surface brings its own. */
export type ItemBytesFetcher = (item: ViewerItem) => Promise<Blob>;

/** Converts a workbook or database to a complete HTML document; rejects with the reason to show. */
export type HtmlConverter = (bytes: ArrayBuffer) => Promise<string>;
export type HtmlConverters = Partial<Record<Extract<MediaKind, "xlsx" | "sqlite">, HtmlConverter>>;

export const fetchVaultItemBytes: ItemBytesFetcher = (item) => readItemContent(item.id);

function errorText(error: unknown, fallback: string): string {
  return error instanceof Error && error.message ? error.message : fallback;
}

/** The preview content of bytes already fetched. */
export async function buildPreviewContent(item: ViewerItem, bytes: Blob, converters: HtmlConverters = workerConverters): Promise<PreviewContent> {
  const { mediaKind, contentType } = classifyContent(item, bytes.type);
  const content: PreviewContent = { url: "", blob: bytes, mediaKind, contentType };
  if (mediaKind === "text" || mediaKind === "table") content.text = await bytes.text();
  // The DOCX renderer and the PDF reader take the bytes themselves (an object URL cannot be
  // fetched back under the window's content policy).
  else if (mediaKind === "docx" || mediaKind === "pdf") content.buffer = await bytes.arrayBuffer();
  else if (mediaKind === "xlsx" || mediaKind === "sqlite") {
    const convert = converters[mediaKind];
    if (convert) {
      try {
        content.html = await convert(await bytes.arrayBuffer());
      } catch (error) {
        console.warn(`Converting ${item.title} for its preview failed`, error);
        content.htmlError = errorText(error, CONVERSION_FAILED_TEXT);
      }
    }
  }
  // Typed with the effective type, so that a PDF or picture served without one still plays or draws.
  const typed = bytes.type === contentType ? bytes : new Blob([bytes], { type: contentType });
  content.blob = typed;
  content.url = URL.createObjectURL(typed);
  return content;
}

/** A loader for `PreviewCache`: fetch, then build. A failed fetch rejects with a sentence to show. */
export function previewLoader(fetchBytes: ItemBytesFetcher = fetchVaultItemBytes, converters: HtmlConverters = workerConverters): PreviewLoader {
  return async (item) => {
    let bytes: Blob;
    try {
      bytes = await fetchBytes(item);
    } catch (error) {
      throw new Error(errorText(error, LOAD_FAILED_TEXT), { cause: error });
    }
    return buildPreviewContent(item, bytes, converters);
  };
}
