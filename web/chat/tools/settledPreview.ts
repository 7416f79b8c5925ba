// A call's preview once its output is in: a pending link finds its address (or goes), a search
// lists its first results, a request shows the status it got back.
import type { PreviewLink, ToolPreview } from "../types";
import { parseSearchListing } from "./searchResults";
import { fieldsOf, firstHttpUrl, hostOf, readOutput } from "./toolOutput";

const PREVIEW_LINKS = 3;

/** `output` as the result event carried it; undefined when the preview has nothing left to show. */
export function settledPreview(preview: ToolPreview | undefined, output: unknown): ToolPreview | undefined {
  if (!preview) return undefined;
  switch (preview.kind) {
    case "link-pending": {
      const url = firstHttpUrl(readOutput(output).text);
      const title = url ? hostOf(url) : undefined;
      return url && title ? { kind: "link", url, title } : undefined;
    }
    case "search": {
      const links: PreviewLink[] = parseSearchListing(readOutput(output).text)
        .results.slice(0, PREVIEW_LINKS)
        .map(({ url, title }) => ({ url, title }));
      return links.length > 0 ? { ...preview, links } : preview;
    }
    case "api": {
      const status = fieldsOf(readOutput(output).json)?.status;
      return typeof status === "number" && Number.isInteger(status) ? { ...preview, status } : preview;
    }
    default:
      return preview;
  }
}
