// A surface's preview cache and the state of the item it shows. The cache lives as long as the
// surface and frees every object URL when the surface goes.
import { useCallback, useEffect, useState } from "react";
import type { PreviewContent, ViewerItem } from "../types";
import { PreviewCache, type PreviewLoader } from "./previewCache";
import { LOAD_FAILED_TEXT } from "./previewContent";

export function usePreviewCache(loadContent: PreviewLoader): PreviewCache {
  const [cache, setCache] = useState(() => new PreviewCache(loadContent, (url) => URL.revokeObjectURL(url)));
  useEffect(() => {
    if (!cache.closed) return () => cache.close();
    // Mounted again after leaving (Strict Mode does this on purpose): start with an open cache.
    setCache(new PreviewCache(loadContent, (url) => URL.revokeObjectURL(url)));
    // The loader is fixed for the life of the surface.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [cache]);
  return cache;
}

export type PreviewState =
  | { status: "loading" }
  | { status: "ready"; content: PreviewContent }
  | { status: "failed"; message: string };

/** The content of one item at one revision (0 outside the pane), and "Try again" for a failed load. */
export function usePreviewContent(cache: PreviewCache, item: ViewerItem, revision = 0): { state: PreviewState; retry: () => void } {
  const stored = cache.peek(item.id, revision);
  const [state, setState] = useState<{ key: string; value: PreviewState }>(() => ({
    key: `${item.id}#${revision}`,
    value: stored ? { status: "ready", content: stored } : { status: "loading" },
  }));
  const [attempt, setAttempt] = useState(0);
  const key = `${item.id}#${revision}`;

  useEffect(() => {
    let current = true;
    const settle = (value: PreviewState) => current && setState({ key, value });
    const ready = cache.peek(item.id, revision);
    if (ready) {
      settle({ status: "ready", content: ready });
    } else {
      settle({ status: "loading" });
      (attempt > 0 ? cache.reload(item, revision) : cache.load(item, revision)).then(
        (content) => content && settle({ status: "ready", content }),
        (error: unknown) => settle({ status: "failed", message: error instanceof Error && error.message ? error.message : LOAD_FAILED_TEXT }),
      );
    }
    return () => {
      current = false;
    };
    // The item is named by its id; a new object for the same item is the same load.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [cache, key, attempt]);

  const retry = useCallback(() => setAttempt((n) => n + 1), []);
  const shown: PreviewState = state.key === key ? state.value : stored ? { status: "ready", content: stored } : { status: "loading" };
  return { state: shown, retry };
}
