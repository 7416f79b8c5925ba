// The document preview pane's state, as a reducer the pane's provider runs: which source it
// shows, how many times that source was updated while shown, whether it is open, and the one
// source and revision the user closed, so that the agent writing the same thing again does not
// reopen what the user just put away, while a newer revision does. Also the rules for the
// pane's width, which the user sets with a drag handle and which survives restarts.
import type { ArtifactSource } from "../types";

export interface ArtifactPaneState {
  source: ArtifactSource | null;
  /** Updates to the same source while it stayed in the pane, from 0. */
  revision: number;
  open: boolean;
  /** "{source key}#{revision}" of what the user closed last, until they show something. */
  dismissed: string | null;
}

export type ArtifactPaneAction =
  | { type: "show"; source: ArtifactSource }
  | { type: "produced"; source: ArtifactSource }
  | { type: "close" };

export const initialArtifactPaneState: ArtifactPaneState = { source: null, revision: 0, open: false, dismissed: null };

export function sourceKey(source: ArtifactSource): string {
  return source.type === "vault" ? `vault:${source.itemId}` : `external:${source.key}`;
}

function isShown(state: ArtifactPaneState, source: ArtifactSource): boolean {
  return state.source !== null && sourceKey(state.source) === sourceKey(source);
}

export function artifactPaneReducer(state: ArtifactPaneState, action: ArtifactPaneAction): ArtifactPaneState {
  switch (action.type) {
    case "show":
      // The user asked for it: whatever they closed before no longer holds.
      return { source: action.source, revision: isShown(state, action.source) ? state.revision : 0, open: true, dismissed: null };
    case "produced": {
      const revision = isShown(state, action.source) ? state.revision + 1 : 0;
      const closedByUser = state.dismissed === `${sourceKey(action.source)}#${revision}`;
      return { ...state, source: action.source, revision, open: closedByUser ? state.open : true };
    }
    case "close":
      return {
        ...state,
        open: false,
        dismissed: state.source ? `${sourceKey(state.source)}#${state.revision}` : state.dismissed,
      };
  }
}

/** The pane exists on screens at least this wide. */
export const ARTIFACT_PANE_MIN_SCREEN_WIDTH = 1024;
export const ARTIFACT_PANE_WIDTH_KEY = "velto.artifact-pane.width";
export const ARTIFACT_PANE_MIN_WIDTH = 380;
export const ARTIFACT_PANE_DEFAULT_WIDTH = 544;
/** The pane never takes more than this share of the window. */
export const ARTIFACT_PANE_MAX_SHARE = 0.62;

/** The width to start with, from what was stored under `ARTIFACT_PANE_WIDTH_KEY` (null when nothing was). */
export function initialPaneWidth(stored: string | null): number {
  const width = Number(stored);
  return Number.isFinite(width) && width >= ARTIFACT_PANE_MIN_WIDTH ? width : ARTIFACT_PANE_DEFAULT_WIDTH;
}

/**
 * The width while the handle on the pane's left edge is dragged: from the pointer to the
 * window's right edge, no narrower than the minimum and no wider than the window's share,
 * stored rounded.
 */
export function draggedPaneWidth(windowWidth: number, pointerX: number): number {
  return clampPaneWidth(windowWidth, windowWidth - pointerX);
}

/** A width the pane may take in a window this wide, rounded: the same bounds as dragging. */
export function clampPaneWidth(windowWidth: number, width: number): number {
  const widest = windowWidth * ARTIFACT_PANE_MAX_SHARE;
  return Math.round(Math.max(ARTIFACT_PANE_MIN_WIDTH, Math.min(width, widest)));
}

/** How long the "Updated" badge stays after the source in the pane gets a new revision. */
export const UPDATED_BADGE_MS = 4000;

/** Revision 0 is the first the user sees; every later one is an update worth pointing out. */
export function showsUpdatedBadge(revision: number): boolean {
  return revision > 0;
}
