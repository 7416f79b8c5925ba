// The arithmetic of drawing only the visible part of a long list: where each row starts (from
// measured heights, or a guess for rows never drawn) and which rows meet a band of the list.

/** Starts of every row plus the total height at the end: `offsets[i]` is row i's top. */
export function rowOffsets(keys: readonly string[], heights: ReadonlyMap<string, number>, estimate: number): Float64Array {
  const offsets = new Float64Array(keys.length + 1);
  for (let i = 0; i < keys.length; i += 1) offsets[i + 1] = offsets[i] + (heights.get(keys[i]) ?? estimate);
  return offsets;
}

/** The first row whose bottom is below `y` (rows.length when none is). */
export function rowAt(offsets: Float64Array, y: number): number {
  let low = 0;
  let high = offsets.length - 1;
  while (low < high) {
    const middle = (low + high) >> 1;
    if (offsets[middle + 1] > y) high = middle;
    else low = middle + 1;
  }
  return low;
}

/** Rows [start, end) that meet the band from `top` to `bottom` (list coordinates). */
export function rowsInBand(offsets: Float64Array, top: number, bottom: number): { start: number; end: number } {
  const count = offsets.length - 1;
  const start = Math.min(rowAt(offsets, top), count);
  let end = start;
  while (end < count && offsets[end] < bottom) end += 1;
  return { start, end: Math.max(end, start) };
}
