// The document preview pane's width: restored from the device, changed by dragging the handle on
// the pane's left edge or with the arrow keys on it, and stored again after every change.
import { useEffect, useRef, useState, type KeyboardEvent, type PointerEvent } from "react";
import { readPreference, writePreference } from "../../ui";
import {
  ARTIFACT_PANE_MAX_SHARE,
  ARTIFACT_PANE_MIN_WIDTH,
  ARTIFACT_PANE_WIDTH_KEY,
  clampPaneWidth,
  draggedPaneWidth,
  initialPaneWidth,
} from "./artifactPaneState";

/** One arrow press moves the edge this far; with Shift, four times as far. */
const PANE_WIDTH_STEP = 16;

function useWindowWidth(): number {
  const [width, setWidth] = useState(() => window.innerWidth);
  useEffect(() => {
    const onResize = () => setWidth(window.innerWidth);
    window.addEventListener("resize", onResize);
    return () => window.removeEventListener("resize", onResize);
  }, []);
  return width;
}

export interface PaneWidth {
  /** The width to draw, within the bounds of the current window. */
  width: number;
  min: number;
  max: number;
  handle: {
    onPointerDown(event: PointerEvent<HTMLElement>): void;
    onPointerMove(event: PointerEvent<HTMLElement>): void;
    onPointerUp(event: PointerEvent<HTMLElement>): void;
    onKeyDown(event: KeyboardEvent<HTMLElement>): void;
  };
}

export function usePaneWidth(): PaneWidth {
  const [stored, setStored] = useState(() => initialPaneWidth(readPreference(ARTIFACT_PANE_WIDTH_KEY)));
  const windowWidth = useWindowWidth();
  const dragging = useRef(false);
  const width = clampPaneWidth(windowWidth, stored);

  const latest = useRef(stored);
  const change = (next: number, store = true) => {
    latest.current = next;
    setStored(next);
    if (store) writePreference(ARTIFACT_PANE_WIDTH_KEY, String(next));
  };

  const keyWidths: Record<string, (step: number) => number> = {
    ArrowLeft: (step) => width + step,
    ArrowRight: (step) => width - step,
    Home: () => ARTIFACT_PANE_MIN_WIDTH,
    End: () => Number.POSITIVE_INFINITY,
  };

  return {
    width,
    min: ARTIFACT_PANE_MIN_WIDTH,
    max: Math.round(windowWidth * ARTIFACT_PANE_MAX_SHARE),
    handle: {
      onPointerDown(event) {
        if (event.button !== 0) return;
        dragging.current = true;
        event.currentTarget.setPointerCapture?.(event.pointerId);
        event.preventDefault();
      },
      onPointerMove(event) {
        // Stored once the drag ends, not on every move.
        if (dragging.current) change(draggedPaneWidth(window.innerWidth, event.clientX), false);
      },
      onPointerUp(event) {
        if (!dragging.current) return;
        dragging.current = false;
        change(latest.current);
        event.currentTarget.releasePointerCapture?.(event.pointerId);
      },
      onKeyDown(event) {
        const next = keyWidths[event.key];
        if (!next) return;
        event.preventDefault();
        change(clampPaneWidth(window.innerWidth, next(event.shiftKey ? PANE_WIDTH_STEP * 4 : PANE_WIDTH_STEP)));
      },
    },
  };
}
