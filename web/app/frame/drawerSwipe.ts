// Touch gestures of the narrow layout. A swipe counts when it travels far enough and mostly
// sideways, so scrolling a list with a slightly slanted thumb never opens or closes anything.

export interface TouchPoint {
  x: number;
  y: number;
}

export const SWIPE_MIN_DISTANCE_PX = 56;
/** On iOS the system's own back gesture starts at the edge; ours must start just as close. */
export const EDGE_START_MAX_PX = 24;

function horizontalTravel(start: TouchPoint, end: TouchPoint): number | null {
  const dx = end.x - start.x;
  const dy = end.y - start.y;
  if (Math.abs(dx) < SWIPE_MIN_DISTANCE_PX || Math.abs(dx) <= Math.abs(dy)) return null;
  return dx;
}

/** A left swipe on the open drawer closes it. */
export function isCloseSwipe(start: TouchPoint, end: TouchPoint): boolean {
  const dx = horizontalTravel(start, end);
  return dx !== null && dx < 0;
}

/** A rightward swipe that starts at the left edge of the screen (iOS). */
export function isEdgeSwipe(start: TouchPoint, end: TouchPoint): boolean {
  if (start.x > EDGE_START_MAX_PX) return false;
  const dx = horizontalTravel(start, end);
  return dx !== null && dx > 0;
}
