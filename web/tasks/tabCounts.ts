// The number a tab of the strip shows: the board's own counts for the built-in tabs, and for a
// saved tab the total of its own query (read with one item a page). Done shows none.
import type { BoardCounts } from "./types";

export function tabCount(id: string, counts: BoardCounts | undefined, savedTotal?: number): number | null {
  switch (id) {
    case "needs_you":
      return counts ? counts.needs_you : null;
    case "working":
      return counts ? counts.working : null;
    case "all":
      return counts ? counts.needs_you + counts.waiting + counts.working : null;
    case "finished":
      return null;
    default:
      return savedTotal ?? null;
  }
}
