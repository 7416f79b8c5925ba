// How long to wait before the next reconnect. Full jitter spreads many windows that lost the
// service at the same moment; after a 1013 close ("try again later") the service asked for
// room, so the base and the cap are larger.

const NORMAL = { base: 1_000, cap: 16_000 };
const TRY_AGAIN_LATER = { base: 5_000, cap: 60_000 };
export const TRY_AGAIN_LATER_CODE = 1013;

export function backoffCeiling(attempt: number, lastCloseCode: number | null): number {
  const { base, cap } = lastCloseCode === TRY_AGAIN_LATER_CODE ? TRY_AGAIN_LATER : NORMAL;
  return Math.min(cap, base * 2 ** attempt);
}

/** A uniformly random delay between 0 and the ceiling, in whole milliseconds. */
export function backoffDelay(attempt: number, lastCloseCode: number | null, random: () => number = Math.random): number {
  return Math.round(random() * backoffCeiling(attempt, lastCloseCode));
}
