// Opening a PDF with pdf.js. Its worker is a packaged asset of the interface; the page's own
// scripts only draw what the worker has parsed. Scripts inside PDFs are never run, and the
// reader's shortcut of compiling a PDF's functions to JavaScript is off.
import { useEffect, useState } from "react";
import { getDocument, GlobalWorkerOptions, PasswordResponses, type PDFDocumentProxy } from "pdfjs-dist";
import readerWorkerUrl from "pdfjs-dist/build/pdf.worker.min.mjs?url";

GlobalWorkerOptions.workerSrc = readerWorkerUrl;

export const DAMAGED_PDF_TEXT = "The PDF is damaged or incomplete.";
export const PASSWORD_PDF_TEXT = "The PDF is protected by a password.";

export type PdfState = { status: "loading" } | { status: "ready"; pdf: PDFDocumentProxy } | { status: "failed"; reason: string };

/** The document in the bytes, opened while the caller is shown and closed (its worker ended) when it goes. */
export function usePdfDocument(buffer: ArrayBuffer | undefined): PdfState {
  const [state, setState] = useState<{ buffer: ArrayBuffer | undefined; value: PdfState } | null>(null);
  useEffect(() => {
    if (!buffer) return;
    // The reader takes over the bytes it is given; the preview keeps its own for the next visit.
    const task = getDocument({ data: new Uint8Array(buffer.slice(0)), isEvalSupported: false, enableXfa: false });
    let current = true;
    task.onPassword = (_: unknown, reason: number) => {
      if (current && reason === PasswordResponses.NEED_PASSWORD) setState({ buffer, value: { status: "failed", reason: PASSWORD_PDF_TEXT } });
      void task.destroy();
    };
    task.promise.then(
      (pdf) => current && setState({ buffer, value: { status: "ready", pdf } }),
      (error: unknown) => {
        if (!current) return;
        console.warn("Opening the PDF failed", error);
        setState((previous) => (previous?.buffer === buffer ? previous : { buffer, value: { status: "failed", reason: DAMAGED_PDF_TEXT } }));
      },
    );
    return () => {
      current = false;
      void task.destroy();
    };
  }, [buffer]);
  if (!buffer) return { status: "failed", reason: DAMAGED_PDF_TEXT };
  return state?.buffer === buffer ? state.value : { status: "loading" };
}
