// A PDF drawn by pdf.js in a view of our own (the desktop shell's web engine has no PDF
// reader): the pages one under the other, each drawn when it comes near the view and released
// when it moves far away, with zoom and the page number. Loaded on first use.
import { Minus, Plus } from "lucide-react";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import type { PDFDocumentProxy } from "pdfjs-dist";
import { IconButton } from "../../../ui";
import type { PreviewContent, ViewerItem } from "../../types";
import { PreviewLoading } from "../PreviewLoading";
import { NoPreviewCard } from "../NoPreviewCard";
import { usePdfDocument } from "./pdfDocument";
import { drawPage, type PageSize } from "./pdfPageDrawing";

const MIN_SCALE = 0.25;
const MAX_SCALE = 5;
const ZOOM_STEP = 1.25;
/** Space around and between the pages, in pixels. */
const GAP = 16;

export function pageCountText(page: number, pages: number): string {
  return `Page ${page} of ${pages}`;
}

export interface PdfViewerProps {
  item: ViewerItem;
  content: PreviewContent;
}

export default function PdfViewer({ item, content }: PdfViewerProps) {
  const state = usePdfDocument(content.buffer);
  if (state.status === "failed") return <NoPreviewCard item={item} content={content} reason={state.reason} />;
  if (state.status === "loading")
    return <PreviewLoading />;
  return <PdfPages pdf={state.pdf} title={item.title} />;
}

/** Tells each page element when it comes near the view (within a screen's height) and when it leaves. */
function useNearness(root: HTMLElement | null) {
  const listeners = useRef(new Map<Element, (near: boolean) => void>());
  const observer = useMemo(
    () =>
      root &&
      new IntersectionObserver(
        (entries) => {
          for (const entry of entries) listeners.current.get(entry.target)?.(entry.isIntersecting);
        },
        { root, rootMargin: "100% 0px" },
      ),
    [root],
  );
  useEffect(() => () => observer?.disconnect(), [observer]);
  return useCallback(
    (element: Element, onChange: (near: boolean) => void) => {
      if (!observer) return () => {};
      listeners.current.set(element, onChange);
      observer.observe(element);
      return () => {
        observer.unobserve(element);
        listeners.current.delete(element);
      };
    },
    [observer],
  );
}

function PdfPages({ pdf, title }: { pdf: PDFDocumentProxy; title: string }) {
  const [scroller, setScroller] = useState<HTMLDivElement | null>(null);
  const [firstSize, setFirstSize] = useState<PageSize | null>(null);
  const [scale, setScale] = useState<number | null>(null);
  const [currentPage, setCurrentPage] = useState(1);
  const observe = useNearness(scroller);
  const keepPage = useRef<{ page: number; offset: number } | null>(null);

  // Pages not drawn yet take the first page's size until they are.
  useEffect(() => {
    let current = true;
    void pdf.getPage(1).then((page) => {
      const { width, height } = page.getViewport({ scale: 1 });
      if (current) setFirstSize({ width, height });
    });
    return () => {
      current = false;
    };
  }, [pdf]);

  // The first zoom fits the page to the width of the view, never enlarging it past 150 %.
  useLayoutEffect(() => {
    if (scale !== null || !firstSize || !scroller) return;
    setScale(Math.min(1.5, Math.max(MIN_SCALE, (scroller.clientWidth - 2 * GAP) / firstSize.width)));
  }, [scale, firstSize, scroller]);

  const pageAt = useCallback(() => {
    if (!scroller) return { page: 1, offset: 0 };
    const pages = scroller.querySelectorAll<HTMLElement>("[data-page]");
    const probe = scroller.scrollTop + GAP;
    // Pages are in order, so the one at the top is found by halving.
    let low = 0;
    let high = pages.length - 1;
    while (low < high) {
      const middle = Math.ceil((low + high) / 2);
      if (pages[middle].offsetTop <= probe) low = middle;
      else high = middle - 1;
    }
    const element = pages[low];
    return { page: low + 1, offset: element ? (scroller.scrollTop - element.offsetTop) / Math.max(1, element.offsetHeight) : 0 };
  }, [scroller]);

  const zoom = (factor: number) => {
    if (scale === null) return;
    keepPage.current = pageAt();
    setScale(Math.min(MAX_SCALE, Math.max(MIN_SCALE, scale * factor)));
  };

  // After a zoom, the page that was at the top stays there.
  useLayoutEffect(() => {
    const kept = keepPage.current;
    if (!kept || !scroller) return;
    keepPage.current = null;
    const element = scroller.querySelector<HTMLElement>(`[data-page="${kept.page}"]`);
    if (element) scroller.scrollTop = element.offsetTop + kept.offset * element.offsetHeight;
  }, [scale, scroller]);

  useEffect(() => {
    if (!scroller) return;
    let frame = 0;
    const onScroll = () => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => setCurrentPage(pageAt().page));
    };
    scroller.addEventListener("scroll", onScroll, { passive: true });
    return () => {
      cancelAnimationFrame(frame);
      scroller.removeEventListener("scroll", onScroll);
    };
  }, [scroller, pageAt]);

  const pages = pdf.numPages;
  // The pages of the first two screens start drawing at once, without waiting to be told they are near.
  const firstPages = scale !== null && firstSize && scroller ? Math.ceil((2 * scroller.clientHeight) / (firstSize.height * scale + GAP)) : 0;
  return (
    <div className="flex h-full flex-col">
      <div className="flex items-center justify-center gap-2 border-b border-border px-3 py-1.5 text-sm">
        <span aria-live="polite" className="min-w-28 text-center tabular-nums">
          {pageCountText(currentPage, pages)}
        </span>
        <IconButton label="Zoom out" icon={<Minus />} size="sm" disabled={scale === null || scale <= MIN_SCALE} onClick={() => zoom(1 / ZOOM_STEP)} />
        <span className="w-12 text-center tabular-nums">{scale === null ? "" : `${Math.round(scale * 100)}%`}</span>
        <IconButton label="Zoom in" icon={<Plus />} size="sm" disabled={scale === null || scale >= MAX_SCALE} onClick={() => zoom(ZOOM_STEP)} />
      </div>
      <div ref={setScroller} tabIndex={0} aria-label={title} className="min-h-0 flex-1 overflow-auto bg-muted outline-none" style={{ padding: GAP }}>
        {scale !== null &&
          firstSize &&
          Array.from({ length: pages }, (_, index) => (
            <PdfPage key={index} pdf={pdf} pageNumber={index + 1} scale={scale} assumedSize={firstSize} initiallyNear={index < firstPages} observe={observe} />
          ))}
      </div>
    </div>
  );
}

interface PdfPageProps {
  pdf: PDFDocumentProxy;
  pageNumber: number;
  scale: number;
  assumedSize: PageSize;
  initiallyNear: boolean;
  observe(element: Element, onChange: (near: boolean) => void): () => void;
}

function PdfPage({ pdf, pageNumber, scale, assumedSize, initiallyNear, observe }: PdfPageProps) {
  const holder = useRef<HTMLDivElement>(null);
  const [near, setNear] = useState(initiallyNear);
  const [size, setSize] = useState<PageSize | null>(null);
  const [drawn, setDrawn] = useState(false);
  const [failed, setFailed] = useState(false);

  useEffect(() => (holder.current ? observe(holder.current, setNear) : undefined), [observe]);

  useEffect(() => {
    const element = holder.current;
    if (!near || !element) return;
    const drawing = drawPage(pdf, pageNumber, scale, element, { withText: true, onSize: setSize });
    void drawing.drawn.then(() => setDrawn(true));
    drawing.done.catch(
      (error: unknown) => {
        console.warn(`Drawing page ${pageNumber} of the PDF failed`, error);
        setFailed(true);
      },
    );
    return () => {
      drawing.release();
      setDrawn(false);
    };
  }, [near, pdf, pageNumber, scale]);

  const { width, height } = size ?? assumedSize;
  return (
    <div
      ref={holder}
      data-page={pageNumber}
      data-drawn={drawn || undefined}
      className="relative mx-auto bg-white shadow-sm"
      style={{ width: Math.floor(width * scale), height: Math.floor(height * scale), marginBottom: GAP }}
    >
      {failed && <p className="absolute inset-0 flex items-center justify-center text-sm text-neutral-500">This page couldn’t be drawn.</p>}
    </div>
  );
}
