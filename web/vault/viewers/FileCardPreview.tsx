// A small live preview on a card: the picture, the first frame of a video, the first lines of
// a text or table, the start of a PDF; everything else (and anything still loading or failing)
// shows the file tile. Nothing inside takes the pointer or the focus: the card around it does.
import { useMemo } from "react";
import { cx } from "../../ui";
import type { PreviewContent, ViewerItem } from "../types";
import { FileTile } from "./FileTile";
import { LazyPdfCardPreview } from "./formats/lazyViews";
import { previewLoader } from "./previewContent";
import { usePreviewCache, usePreviewContent } from "./usePreviewContent";

const CARD_PREVIEW_LINES = 9;

function firstLines(text: string, count = CARD_PREVIEW_LINES): string {
  return text.split("\n").slice(0, count).join("\n");
}

function CardContent({ item, content }: { item: ViewerItem; content: PreviewContent }) {
  switch (content.mediaKind) {
    case "image":
      return <img src={content.url} alt="" className="size-full object-cover" />;
    case "video":
      return <video src={content.url} muted preload="metadata" className="size-full object-cover" />;
    case "text":
    case "table":
      return <pre className="size-full overflow-hidden p-2 font-mono text-[0.625rem] leading-tight whitespace-pre-wrap">{firstLines(content.text ?? "")}</pre>;
    case "pdf":
      return <LazyPdfCardPreview buffer={content.buffer} className="size-full" />;
    case "xlsx":
    case "sqlite":
      if (content.html !== undefined) return <iframe srcDoc={content.html} sandbox="" title={item.title} tabIndex={-1} className="size-full border-0 bg-white" />;
      return <Tile item={item} />;
    default:
      return <Tile item={item} />;
  }
}

function Tile({ item }: { item: ViewerItem }) {
  return (
    <div className="flex size-full items-center justify-center">
      <FileTile name={item.title} />
    </div>
  );
}

export function FileCardPreview({ item, className }: { item: ViewerItem; className?: string }) {
  const loader = useMemo(() => previewLoader(), []);
  const cache = usePreviewCache(loader);
  const { state } = usePreviewContent(cache, item);
  return (
    <div aria-hidden="true" inert className={cx("pointer-events-none overflow-hidden bg-muted", className)}>
      {state.status === "ready" ? <CardContent item={item} content={state.content} /> : <Tile item={item} />}
    </div>
  );
}
