// The document preview pane beside the chat: what the agent just wrote or opened, or what the
// user picked from a card, with its download and "Open in app". Each new revision of the same
// file redraws the body with a short fade and shows "Updated" for a few seconds.
import { Download, X } from "lucide-react";
import { useEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { Button, buttonClassName, IconButton, Spinner } from "../../ui";
import { kindLabel } from "../itemView";
import type { ArtifactSource, ViewerItem } from "../types";
import { useArtifactPane } from "./artifactPaneContext";
import { sourceKey, showsUpdatedBadge, UPDATED_BADGE_MS } from "./artifactPaneState";
import { playDownloadCue } from "./downloadCue";
import { DownloadItemButton } from "./DownloadItemButton";
import { couldNotPreviewText } from "./NoPreviewCard";
import { OpenInAppButton } from "./OpenInAppButton";
import { PreviewBody } from "./PreviewBody";
import { fetchVaultItemBytes, previewLoader } from "./previewContent";
import type { PreviewCache } from "./previewCache";
import { usePaneWidth } from "./usePaneWidth";
import { useItemRecord } from "./useItemRecord";
import { usePreviewCache, usePreviewContent } from "./usePreviewContent";

const VAULT_PANE_FALLBACK_TITLE = "Document";
const OUTSIDE_KIND_LABEL = "FILE";

/** Items from outside the Vault get ids of their own, so they never meet a Vault item in the cache. */
const outsideItemId = (key: string) => `external:${key}`;

export function ArtifactPane() {
  const pane = useArtifactPane();
  const { width, min, max, handle } = usePaneWidth();
  // The cache lives as long as the pane; its loader asks the current source for outside bytes.
  const current = useRef<ArtifactSource | null>(pane.source);
  current.current = pane.source;
  const loader = useMemo(
    () =>
      previewLoader((item) => {
        const source = current.current;
        if (source?.type === "external" && outsideItemId(source.key) === item.id) return source.fetchBytes();
        return fetchVaultItemBytes(item);
      }),
    [],
  );
  const cache = usePreviewCache(loader);
  const updated = useUpdatedBadge(pane.source ? `${sourceKey(pane.source)}#${pane.revision}` : null, pane.revision);

  if (!pane.available || !pane.open || !pane.source) return null;
  return (
    <aside aria-label="Document preview" style={{ width }} className="relative flex h-full shrink-0 flex-col border-l border-border bg-background">
      <div
        role="separator"
        aria-orientation="vertical"
        aria-label="Resize document preview"
        aria-valuenow={width}
        aria-valuemin={min}
        aria-valuemax={max}
        tabIndex={0}
        {...handle}
        className="absolute inset-y-0 -left-1 z-10 w-2 cursor-col-resize touch-none outline-none hover:bg-primary/20 focus-visible:bg-primary/40"
      />
      {pane.source.type === "vault" ? (
        <VaultSourceView
          key={sourceKey(pane.source)}
          itemId={pane.source.itemId}
          revision={pane.revision}
          updated={updated}
          cache={cache}
          onClose={pane.close}
        />
      ) : (
        <SourceView
          key={sourceKey(pane.source)}
          item={{ id: outsideItemId(pane.source.key), title: pane.source.title, kind: "file" }}
          kind={OUTSIDE_KIND_LABEL}
          revision={pane.revision}
          updated={updated}
          cache={cache}
          onClose={pane.close}
        />
      )}
    </aside>
  );
}

interface VaultSourceViewProps {
  itemId: string;
  revision: number;
  updated: boolean;
  cache: PreviewCache;
  onClose(): void;
}

function VaultSourceView({ itemId, revision, updated, cache, onClose }: VaultSourceViewProps) {
  const { record, reading } = useItemRecord(itemId);
  const item: ViewerItem = { id: itemId, title: record?.name || VAULT_PANE_FALLBACK_TITLE, kind: record?.kind ?? "file" };
  // The kind of viewer follows the name's extension: wait for the name before loading.
  const kind = kindLabel(item.kind);
  if (reading) return <PaneFrame item={item} kind={kind} revision={revision} updated={updated} onClose={onClose} body={<Loading />} />;
  return <SourceView item={item} kind={kind} revision={revision} updated={updated} cache={cache} onClose={onClose} vault />;
}

interface SourceViewProps {
  item: ViewerItem;
  kind: string;
  revision: number;
  updated: boolean;
  cache: PreviewCache;
  onClose(): void;
  /** A Vault item: downloads through the content call and opens in its application in the shell. */
  vault?: boolean;
}

function SourceView({ item, kind, revision, updated, cache, onClose, vault = false }: SourceViewProps) {
  const { state, retry } = usePreviewContent(cache, item, revision);
  const content = state.status === "ready" ? state.content : null;
  const actions = vault ? (
    <>
      <OpenInAppButton item={item} />
      <DownloadItemButton item={item} label={`Download ${item.title}`} />
    </>
  ) : content ? (
    <a
      href={content.url}
      download={item.title}
      aria-label={`Download ${item.title}`}
      onClick={playDownloadCue}
      className={buttonClassName("ghost", "sm", "w-8 px-0")}
    >
      <Download aria-hidden="true" />
    </a>
  ) : null;
  const body =
    state.status === "loading" ? (
      <Loading />
    ) : state.status === "failed" ? (
      <div role="alert" className="flex h-full flex-col items-center justify-center gap-3 p-6 text-center text-sm">
        <p>{couldNotPreviewText(state.message)}</p>
        <Button variant="secondary" size="sm" onClick={retry}>
          Try again
        </Button>
      </div>
    ) : (
      <PreviewBody item={item} content={state.content} surface="pane" />
    );
  return <PaneFrame item={item} kind={kind} revision={revision} updated={updated} onClose={onClose} actions={actions} body={body} />;
}

interface PaneFrameProps {
  item: ViewerItem;
  kind: string;
  revision: number;
  updated: boolean;
  onClose(): void;
  actions?: ReactNode;
  body: ReactNode;
}

function PaneFrame({ item, kind, revision, updated, onClose, actions, body }: PaneFrameProps) {
  return (
    <>
      <header className="flex items-center gap-2 border-b border-border px-3 py-2">
        <div className="min-w-0 flex-1">
          <h2 className="truncate text-sm font-semibold" title={item.title}>
            {item.title}
          </h2>
          <p className="flex items-center gap-2 text-xs text-muted-foreground">
            <span>{kind}</span>
            {updated && (
              <span role="status" className="rounded-full bg-primary/10 px-1.5 py-px text-[0.6875rem] font-medium text-primary motion-safe:animate-fade-in">
                Updated
              </span>
            )}
          </p>
        </div>
        {actions}
        <IconButton label="Close document preview" icon={<X />} size="sm" onClick={onClose} />
      </header>
      {/* A new revision is a new body: the old one's state (scroll, media) must not carry over. */}
      <div key={revision} className="relative min-h-0 flex-1 overflow-hidden motion-safe:animate-fade-in">
        {body}
      </div>
    </>
  );
}

function Loading() {
  return (
    <div className="flex h-full items-center justify-center gap-2 text-sm text-muted-foreground">
      <Spinner size="md" />
      Loading…
    </div>
  );
}

/**
 * True for a few seconds after each revision above 0 of the shown source. Kept by the pane
 * itself, which stays mounted while closed, so showing the same revision again is no news.
 */
function useUpdatedBadge(shownKey: string | null, revision: number): boolean {
  const [shownFor, setShownFor] = useState<string | null>(null);
  useEffect(() => {
    if (shownKey === null || !showsUpdatedBadge(revision)) return;
    setShownFor(shownKey);
    const timer = setTimeout(() => setShownFor(null), UPDATED_BADGE_MS);
    return () => clearTimeout(timer);
    // The key holds the revision.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [shownKey]);
  return shownKey !== null && shownFor === shownKey;
}
