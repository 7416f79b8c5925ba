// The loaded content of one item, drawn for its kind. Pictures, SVGs included, are drawn as
// images, so a script inside an SVG never runs; workbooks and databases arrive as HTML documents
// and go into a frame whose sandbox allows nothing. PDFs and DOCX files are drawn by views that
// load on first use (formats/).
import type { PreviewContent, ViewerItem } from "../types";
import { DelimitedTable } from "./DelimitedTable";
import { EMPTY_TABLE_TEXT } from "./delimitedText";
import { LazyDocxPreview, LazyPdfViewer } from "./formats/lazyViews";
import { couldNotPreviewText, NoPreviewCard } from "./NoPreviewCard";

export interface PreviewBodyProps {
  item: ViewerItem;
  content: PreviewContent;
  /** Where the content is drawn: the full-screen viewer (the default) or the document preview pane. */
  surface?: "viewer" | "pane";
}

export function PreviewBody({ item, content, surface = "viewer" }: PreviewBodyProps) {
  switch (content.mediaKind) {
    case "image":
      return (
        <div className="flex h-full items-center justify-center p-4">
          <img src={content.url} alt={item.title} className="max-h-full max-w-full object-contain" />
        </div>
      );
    case "pdf":
      return <LazyPdfViewer item={item} content={content} />;
    case "video":
      return (
        <div className="flex h-full items-center justify-center p-4">
          <video src={content.url} controls className="max-h-full max-w-full">
            <track kind="captions" />
          </video>
        </div>
      );
    case "audio":
      return (
        <div className="flex h-full items-center justify-center p-6">
          <div className="flex w-full max-w-md flex-col gap-3 rounded-lg border border-border bg-card p-6 text-card-foreground">
            <p className="font-medium break-all">{item.title}</p>
            <audio src={content.url} controls className="w-full" />
          </div>
        </div>
      );
    case "text":
      return <pre className="h-full overflow-auto p-6 font-mono text-sm whitespace-pre-wrap break-words">{content.text}</pre>;
    case "table":
      return (
        <DelimitedTable
          item={item}
          content={content}
          // The pane says every reason it shows nothing the same way.
          emptyText={surface === "pane" ? couldNotPreviewText(EMPTY_TABLE_TEXT) : EMPTY_TABLE_TEXT}
        />
      );
    case "docx":
      return <LazyDocxPreview item={item} content={content} fitWidth={surface === "pane"} />;
    case "xlsx":
    case "sqlite":
      if (content.html !== undefined) return <iframe srcDoc={content.html} sandbox="" title={item.title} className="size-full border-0 bg-white" />;
      return <NoPreviewCard item={item} content={content} reason={content.htmlError} />;
    default:
      return <NoPreviewCard item={item} content={content} />;
  }
}
