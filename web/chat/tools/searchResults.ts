// The results a search tool lists as text: numbered titles, each followed by its address, a
// snippet and sometimes an image, with an optional answer line. Pages the tool read in full come
// after them ("[1] Page text:") and are not results.
import { decodeEntities, firstHttpUrl } from "./toolOutput";

export interface SearchResult {
  title: string;
  /** As the output gave it; shown only through `safeLink`. */
  url: string;
  snippet?: string;
  image?: string;
}

export interface SearchListing {
  answer?: string;
  results: SearchResult[];
}

const TITLE = /^\s*\d+\.\s+(\S.*)$/;
const PAGE_TEXT = /^\s*\[\d+\]\s+Page text:/;
const ANSWER = /^\s*Answer:\s*(\S.*)$/;
const IMAGE = /^\s*Image:\s*(\S+)\s*$/;

export function parseSearchListing(text: string): SearchListing {
  const lines = text.split(/\r?\n/);
  const end = lines.findIndex((line) => PAGE_TEXT.test(line));
  const read = end === -1 ? lines : lines.slice(0, end);
  const listing: SearchListing = { results: [] };
  for (let i = 0; i < read.length; i += 1) {
    const answer = ANSWER.exec(read[i]);
    if (answer && listing.answer === undefined && listing.results.length === 0) {
      listing.answer = decodeEntities(answer[1].trim());
      continue;
    }
    const title = TITLE.exec(read[i]);
    const url = title && i + 1 < read.length ? firstHttpUrl(read[i + 1]) : undefined;
    if (!title || !url) continue;
    const result: SearchResult = { title: decodeEntities(title[1].trim()), url };
    i += 1;
    const next = read[i + 1];
    if (next !== undefined && next.trim() !== "" && !TITLE.test(next) && !IMAGE.test(next)) {
      result.snippet = decodeEntities(next.trim());
      i += 1;
    }
    const image = read[i + 1] !== undefined ? IMAGE.exec(read[i + 1]) : null;
    if (image) {
      result.image = image[1];
      i += 1;
    }
    listing.results.push(result);
  }
  return listing;
}
