// The full-screen viewer for a list of items: one item at a time, with previous and next, its
// download and "Open in app". Items already seen come back at once from the viewer's cache.
import * as DialogPrimitive from "@radix-ui/react-dialog";
import { ChevronLeft, ChevronRight, Download, X } from "lucide-react";
import { useEffect, useMemo } from "react";
import { Button, buttonClassName, IconButton, isEditableTarget } from "../../ui";
import { kindLabel } from "../itemView";
import type { ViewerItem } from "../types";
import { playDownloadCue } from "./downloadCue";
import { OpenInAppButton } from "./OpenInAppButton";
import { PreviewBody } from "./PreviewBody";
import { PreviewLoading } from "./PreviewLoading";
import { previewLoader, type ItemBytesFetcher } from "./previewContent";
import { usePreviewCache, usePreviewContent } from "./usePreviewContent";

export interface VaultFileViewerProps {
  items: readonly ViewerItem[];
  index: number;
  onIndexChange(index: number): void;
  onClose(): void;
  /** Where an item's bytes come from; the Vault's content call when not given. */
  fetchBytes?: ItemBytesFetcher;
}

export function VaultFileViewer({ items, index, onIndexChange, onClose, fetchBytes }: VaultFileViewerProps) {
  // The fetcher is fixed for the life of the viewer, as is its cache.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  const loader = useMemo(() => previewLoader(fetchBytes), []);
  const cache = usePreviewCache(loader);
  const item = items[index];
  const { state, retry } = usePreviewContent(cache, item);
  const hasPrevious = index > 0;
  const hasNext = index < items.length - 1;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      // Escape closes the viewer even when a tooltip inside it takes the key for itself first.
      if (event.key === "Escape") return onClose();
      if (event.defaultPrevented || isEditableTarget(event.target)) return;
      if (event.key === "ArrowLeft" && hasPrevious) onIndexChange(index - 1);
      else if (event.key === "ArrowRight" && hasNext) onIndexChange(index + 1);
      else return;
      event.preventDefault();
    };
    document.addEventListener("keydown", onKey);
    return () => document.removeEventListener("keydown", onKey);
  }, [index, hasPrevious, hasNext, onIndexChange, onClose]);

  const content = state.status === "ready" ? state.content : null;
  return (
    <DialogPrimitive.Root open>
      <DialogPrimitive.Portal>
        <DialogPrimitive.Content
          aria-describedby={undefined}
          onEscapeKeyDown={(event) => event.preventDefault()}
          // Focus the viewer itself, not its close button, whose tooltip would otherwise pop up at once.
          onOpenAutoFocus={(event) => {
            event.preventDefault();
            (event.currentTarget as HTMLElement).focus();
          }}
          className="fixed inset-0 z-50 flex flex-col bg-background text-foreground outline-none"
        >
          <header className="flex items-center gap-3 border-b border-border px-4 py-3">
            <div className="min-w-0 flex-1">
              <DialogPrimitive.Title className="sr-only">Viewing {item.title}</DialogPrimitive.Title>
              <h2 className="truncate font-semibold" title={item.title}>
                {item.title}
              </h2>
              <p className="text-xs text-muted-foreground">
                {kindLabel(item.kind)} · {index + 1} of {items.length}
              </p>
            </div>
            {content && (
              <>
                <OpenInAppButton item={item} loadBytes={async () => content.blob} />
                <a
                  href={content.url}
                  download={item.title}
                  aria-label={`Download ${item.title}`}
                  onClick={playDownloadCue}
                  className={buttonClassName("secondary", "sm")}
                >
                  <Download aria-hidden="true" className="size-4" />
                  Download
                </a>
              </>
            )}
            <IconButton label="Close viewer" icon={<X />} size="sm" onClick={onClose} />
          </header>
          <div className="relative min-h-0 flex-1">
            {state.status === "loading" && <PreviewLoading />}
            {state.status === "failed" && (
              <div role="alert" className="flex h-full flex-col items-center justify-center gap-3 text-sm">
                <p>{state.message}</p>
                <Button variant="secondary" size="sm" onClick={retry}>
                  Try again
                </Button>
              </div>
            )}
            {content && <PreviewBody key={item.id} item={item} content={content} />}
            {hasPrevious && <SideButton side="left" onClick={() => onIndexChange(index - 1)} />}
            {hasNext && <SideButton side="right" onClick={() => onIndexChange(index + 1)} />}
          </div>
        </DialogPrimitive.Content>
      </DialogPrimitive.Portal>
    </DialogPrimitive.Root>
  );
}

function SideButton({ side, onClick }: { side: "left" | "right"; onClick(): void }) {
  return (
    <IconButton
      label={side === "left" ? "Previous" : "Next"}
      icon={side === "left" ? <ChevronLeft /> : <ChevronRight />}
      variant="secondary"
      className={`absolute top-1/2 -translate-y-1/2 shadow ${side === "left" ? "left-3" : "right-3"}`}
      onClick={onClick}
    />
  );
}
