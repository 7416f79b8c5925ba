// Row heights: every row starts at the default and the user drags (or steps with the keys)
// each one between the bounds.
export const DEFAULT_ROW_HEIGHT = 76;
export const MIN_ROW_HEIGHT = 32;
export const MAX_ROW_HEIGHT = 480;
export const HEADER_ROW_HEIGHT = 60;

const KEY_STEP = 8;
const LARGE_KEY_STEP = 40;

export function clampRowHeight(height: number): number {
  if (!Number.isFinite(height)) return DEFAULT_ROW_HEIGHT;
  return Math.round(Math.min(MAX_ROW_HEIGHT, Math.max(MIN_ROW_HEIGHT, height)));
}

/** The height a drag gives: where it started plus how far the pointer has moved down. */
export function draggedRowHeight(startHeight: number, startY: number, currentY: number): number {
  return clampRowHeight(startHeight + currentY - startY);
}

/**
 * The height after a key on a row's resize handle, or null for keys the handle leaves alone.
 * Down makes the row taller, as dragging the handle down does; Shift takes larger steps.
 */
export function rowHeightAfterKey(height: number, key: string, shiftKey: boolean): number | null {
  const step = shiftKey ? LARGE_KEY_STEP : KEY_STEP;
  switch (key) {
    case "ArrowDown":
      return clampRowHeight(height + step);
    case "ArrowUp":
      return clampRowHeight(height - step);
    case "Home":
      return MIN_ROW_HEIGHT;
    case "End":
      return MAX_ROW_HEIGHT;
    default:
      return null;
  }
}
