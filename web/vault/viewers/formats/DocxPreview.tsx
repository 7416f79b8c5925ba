// A DOCX drawn by docx-preview into a frame whose sandbox allows only same-origin access, so
// that this page can write the document into it while nothing inside can run. The archive's
// sizes are checked in a worker first, since the renderer unpacks it on the window's thread.
// Loaded on first use.
import { renderAsync } from "docx-preview";
import { useEffect, useRef, useState } from "react";
import type { PreviewContent, ViewerItem } from "../../types";
import { NoPreviewCard } from "../NoPreviewCard";
import { PreviewLoading } from "../PreviewLoading";
import { CONVERSION_FAILED_TEXT } from "./previewRefusal";
import { checkZipInWorker } from "./workerConversions";

/**
 * The empty page the document is rendered into: grey around white pages of A4 size. The renderer
 * empties the elements it is given, so it gets a holder for its styles and one for the document,
 * and this page's own style stays; its selectors are more specific than the renderer's defaults.
 */
const FRAME_PAGE = `<!doctype html><html><head><meta charset="utf-8"><style>
html, body { margin: 0; background: #e6e7e9; }
html body .docx-wrapper { background: transparent; padding: 24px 8px; }
section.docx { width: 8.27in; min-height: 11.69in; padding: 1in; box-sizing: border-box; margin: 0 auto 24px; background: #fff; }
html body .docx-wrapper > section.docx { box-shadow: 0 1px 4px rgb(0 0 0 / 0.2); margin-bottom: 24px; }
</style></head><body><div class="docx-styles" hidden></div><div class="docx-host"></div></body></html>`;

/** Added in the pane once rendered: only the page itself, edge to edge. */
const FIT_STYLE = `body { margin: 0 !important; }
.docx-wrapper { background: transparent !important; padding: 0 !important; gap: 0 !important; }
.docx-wrapper > section.docx { box-shadow: none !important; margin: 0 !important; }`;

/** The width a page is taken to have until it is rendered: 8.5 in at 96 px per inch. */
const ASSUMED_PAGE_WIDTH = 816;

export interface DocxPreviewProps {
  item: ViewerItem;
  content: PreviewContent;
  /** In the preview pane: the page scaled down to the pane's width instead of scrolled sideways. */
  fitWidth?: boolean;
}

type RenderState = { status: "rendering" } | { status: "ready" } | { status: "failed"; reason: string };

export default function DocxPreview({ item, content, fitWidth = false }: DocxPreviewProps) {
  const frame = useRef<HTMLIFrameElement>(null);
  const outer = useRef<HTMLDivElement>(null);
  const [state, setState] = useState<RenderState>({ status: "rendering" });
  const [checked, setChecked] = useState(false);
  const [frameReady, setFrameReady] = useState(false);
  const [pageWidth, setPageWidth] = useState(ASSUMED_PAGE_WIDTH);
  const [paneWidth, setPaneWidth] = useState(0);

  useEffect(() => {
    if (!content.buffer) return setState({ status: "failed", reason: CONVERSION_FAILED_TEXT });
    let current = true;
    checkZipInWorker(content.buffer).then(
      () => current && setChecked(true),
      (error: Error) => current && setState({ status: "failed", reason: error.message }),
    );
    return () => {
      current = false;
    };
  }, [content.buffer]);

  useEffect(() => {
    const document = frame.current?.contentDocument;
    if (!checked || !frameReady || !document || !content.buffer) return;
    let current = true;
    const host = document.querySelector<HTMLElement>(".docx-host");
    const styles = document.querySelector<HTMLElement>(".docx-styles");
    if (!host || !styles) return;
    renderAsync(content.buffer, host, styles, {
      inWrapper: true,
      experimental: true,
      renderAltChunks: false,
      useBase64URL: true,
    }).then(
      () => {
        if (!current) return;
        if (fitWidth) {
          const style = document.createElement("style");
          style.textContent = FIT_STYLE;
          document.head.append(style);
          const page = document.querySelector<HTMLElement>("section.docx");
          const scrollbar = (frame.current?.contentWindow?.innerWidth ?? 0) - document.documentElement.clientWidth;
          if (page) setPageWidth(page.offsetWidth + Math.max(0, scrollbar));
        }
        setState({ status: "ready" });
      },
      (error: unknown) => {
        if (!current) return;
        console.warn(`Rendering ${item.title} failed`, error);
        setState({ status: "failed", reason: CONVERSION_FAILED_TEXT });
      },
    );
    return () => {
      current = false;
    };
    // Rendered once per frame and file.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [checked, frameReady, content.buffer]);

  useEffect(() => {
    const element = outer.current;
    if (!fitWidth || !element) return;
    const observer = new ResizeObserver(() => setPaneWidth(element.clientWidth));
    observer.observe(element);
    return () => observer.disconnect();
  }, [fitWidth]);

  if (state.status === "failed") return <NoPreviewCard item={item} content={content} reason={state.reason} />;
  const scale = fitWidth && paneWidth > 0 ? Math.min(1, paneWidth / pageWidth) : 1;
  const frameStyle = fitWidth ? { width: pageWidth, height: `${100 / scale}%`, transform: `scale(${scale})`, transformOrigin: "0 0" } : undefined;
  return (
    <div ref={outer} className="relative h-full overflow-hidden">
      {state.status === "rendering" && (
        <div className="absolute inset-0">
          <PreviewLoading />
        </div>
      )}
      {checked && (
        <iframe
          ref={frame}
          title={item.title}
          sandbox="allow-same-origin"
          srcDoc={FRAME_PAGE}
          onLoad={() => setFrameReady(true)}
          className={`border-0 ${fitWidth ? "" : "size-full"} ${state.status === "ready" ? "" : "invisible"}`}
          style={frameStyle}
        />
      )}
    </div>
  );
}
