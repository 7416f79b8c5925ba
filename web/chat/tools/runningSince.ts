// When this window first saw each running call. Entries carry no start time of their own, and a
// row can be drawn, scrolled away and drawn again: the time it was first seen survives that.

const firstSeen = new Map<string, number>();

// Enough for the longest turns; the oldest calls are long settled when they are dropped.
const REMEMBERED = 2000;

export function runningSince(id: string, now: number): number {
  const known = firstSeen.get(id);
  if (known !== undefined) return known;
  if (firstSeen.size >= REMEMBERED) firstSeen.delete(firstSeen.keys().next().value!);
  firstSeen.set(id, now);
  return now;
}
