// The heavy views, each in a chunk of its own that loads the first time a file of its kind is
// shown (pdf.js and docx-preview are large), with "Loading…" meanwhile.
import { lazy, Suspense, type ComponentProps, type ComponentType, type ReactNode } from "react";
import { PreviewLoading } from "../PreviewLoading";

function loadedOnFirstUse<Props extends object>(load: () => Promise<{ default: ComponentType<Props> }>, fallback: ReactNode) {
  const View = lazy(load);
  return function LoadedOnFirstUse(props: ComponentProps<typeof View>) {
    return (
      <Suspense fallback={fallback}>
        <View {...props} />
      </Suspense>
    );
  };
}

export const LazyPdfViewer = loadedOnFirstUse(() => import("./PdfViewer"), <PreviewLoading />);
/** The first page of a PDF for a file card; nothing shows until it is drawn. */
export const LazyPdfCardPreview = loadedOnFirstUse(() => import("./PdfCardPreview"), null);
export const LazyDocxPreview = loadedOnFirstUse(() => import("./DocxPreview"), <PreviewLoading />);
