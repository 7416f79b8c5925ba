// Short vibration cues where the device has a vibration motor (browsers on phones); elsewhere,
// and for people who ask for reduced motion, nothing. Cues are spaced out so a burst of events
// never turns into a buzz.

export type HapticCue = "tap" | "select" | "send" | "done" | "fail";

const PATTERNS: Record<HapticCue, number[]> = {
  tap: [8],
  select: [5],
  send: [12],
  done: [0, 10, 60, 14],
  fail: [0, 18, 70, 18],
};
/** The least time between two cues of the same name. */
const SAME_CUE_GAP_MS: Record<HapticCue, number> = { tap: 40, select: 40, send: 120, done: 600, fail: 600 };
/** The least time between any two cues. */
const ANY_CUE_GAP_MS = 45;

const lastPlayed = new Map<HapticCue, number>();
let lastAny = -Infinity;

function prefersReducedMotion(): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia("(prefers-reduced-motion: reduce)").matches;
}

/** Plays `cue` unless it came too soon after the last one; true when it was played. */
export function playHaptic(cue: HapticCue, now = Date.now()): boolean {
  if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function" || prefersReducedMotion()) return false;
  if (now - lastAny < ANY_CUE_GAP_MS || now - (lastPlayed.get(cue) ?? -Infinity) < SAME_CUE_GAP_MS[cue]) return false;
  lastAny = now;
  lastPlayed.set(cue, now);
  try {
    return navigator.vibrate(PATTERNS[cue]);
  } catch {
    return false;
  }
}
