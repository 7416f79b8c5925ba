// Drawing one PDF page into a holder element: a canvas sharp for the screen's pixel ratio and,
// for the full viewer, the selectable text above it. Everything drawn is released again when
// the page leaves the view, so a long document costs the memory of the few pages on screen.
import { RenderingCancelledException, TextLayer, type PDFDocumentProxy, type PDFPageProxy, type RenderTask } from "pdfjs-dist";
import "./pdfTextLayer.css";

/** The most pixels one page's canvas may hold (about 16 megapixels, 64 MB), however far it is zoomed. */
const MAX_CANVAS_PIXELS = 16 * 1024 * 1024;

export interface DrawnPage {
  /** Resolves once the page is drawn on its canvas. */
  drawn: Promise<void>;
  /** Resolves once everything is done: the page drawn and its text laid over it, when asked for. */
  done: Promise<void>;
  /** Stops drawing and frees the canvas and the text. */
  release(): void;
}

export interface PageSize {
  width: number;
  height: number;
}

export function drawPage(
  pdf: PDFDocumentProxy,
  pageNumber: number,
  scale: number,
  holder: HTMLElement,
  options: { withText: boolean; onSize?: (size: PageSize) => void },
): DrawnPage {
  let released = false;
  let task: RenderTask | null = null;
  let textLayer: TextLayer | null = null;
  let loaded: PDFPageProxy | null = null;
  const canvas = document.createElement("canvas");
  canvas.style.display = "block";
  const text = document.createElement("div");
  text.className = "pdf-text-layer";

  let markDrawn = () => {};
  const drawn = new Promise<void>((resolve) => (markDrawn = resolve));
  const done = (async () => {
    const page = await pdf.getPage(pageNumber);
    loaded = page;
    if (released) return;
    const viewport = page.getViewport({ scale });
    options.onSize?.({ width: viewport.width / scale, height: viewport.height / scale });
    const ratio = Math.min(window.devicePixelRatio || 1, Math.sqrt(MAX_CANVAS_PIXELS / (viewport.width * viewport.height)));
    canvas.width = Math.floor(viewport.width * ratio);
    canvas.height = Math.floor(viewport.height * ratio);
    canvas.style.width = `${Math.floor(viewport.width)}px`;
    canvas.style.height = `${Math.floor(viewport.height)}px`;
    holder.append(canvas);
    task = page.render({ canvas, viewport, transform: ratio === 1 ? undefined : [ratio, 0, 0, ratio, 0, 0] });
    await task.promise;
    markDrawn();
    if (released || !options.withText) return;
    holder.style.setProperty("--total-scale-factor", String(scale));
    holder.append(text);
    textLayer = new TextLayer({ textContentSource: page.streamTextContent(), container: text, viewport });
    await textLayer.render();
  })().catch((error: unknown) => {
    if (released || error instanceof RenderingCancelledException) return;
    throw error;
  });

  return {
    drawn,
    done,
    release() {
      released = true;
      task?.cancel();
      textLayer?.cancel();
      // A zero-sized canvas gives its pixels back at once, without waiting for collection.
      canvas.width = 0;
      canvas.height = 0;
      canvas.remove();
      text.remove();
      // Drops what the reader kept to draw the page again quickly; refused while a draw is still stopping.
      loaded?.cleanup();
    },
  };
}
