// The first page of a PDF, small, for a file card: drawn to the card's width, with nothing to
// click or select. Loaded on first use.
import { useEffect, useRef, useState } from "react";
import type { PDFDocumentProxy } from "pdfjs-dist";
import { usePdfDocument } from "./pdfDocument";
import { drawPage } from "./pdfPageDrawing";

export interface PdfCardPreviewProps {
  /** The PDF's bytes (a loaded preview's `buffer`). */
  buffer: ArrayBuffer | undefined;
  className?: string;
}

export default function PdfCardPreview({ buffer, className }: PdfCardPreviewProps) {
  const state = usePdfDocument(buffer);
  return (
    <div aria-hidden="true" className={`pointer-events-none overflow-hidden bg-white select-none ${className ?? ""}`}>
      {state.status === "ready" && <FirstPage pdf={state.pdf} />}
    </div>
  );
}

function FirstPage({ pdf }: { pdf: PDFDocumentProxy }) {
  const holder = useRef<HTMLDivElement>(null);
  const [width, setWidth] = useState(0);

  useEffect(() => {
    const element = holder.current;
    if (!element) return;
    const observer = new ResizeObserver(() => setWidth(element.clientWidth));
    observer.observe(element);
    return () => observer.disconnect();
  }, []);

  useEffect(() => {
    const element = holder.current;
    if (!element || width === 0) return;
    let drawing: ReturnType<typeof drawPage> | null = null;
    let current = true;
    void pdf.getPage(1).then((page) => {
      if (!current) return;
      drawing = drawPage(pdf, 1, width / page.getViewport({ scale: 1 }).width, element, { withText: false });
      void drawing.drawn.then(() => element.setAttribute("data-drawn", "true"));
      drawing.done.catch((error: unknown) => console.warn("Drawing the PDF's first page failed", error));
    });
    return () => {
      current = false;
      drawing?.release();
    };
  }, [pdf, width]);

  return <div ref={holder} className="w-full" />;
}
