// Developer settings are hidden until the user taps the version on the About view seven times.
import { useSyncExternalStore } from "react";
import { readPreference, writePreference } from "../ui/preferenceStorage";

export const DEVELOPER_UNLOCKED_KEY = "velto:developer-unlocked";
export const TAPS_TO_UNLOCK = 7;

const listeners = new Set<() => void>();

export function isDeveloperUnlocked(): boolean {
  return readPreference(DEVELOPER_UNLOCKED_KEY) === "true";
}

export function setDeveloperUnlocked(unlocked: boolean): void {
  writePreference(DEVELOPER_UNLOCKED_KEY, unlocked ? "true" : "false");
  for (const listener of [...listeners]) listener();
}

export function useDeveloperUnlocked(): boolean {
  return useSyncExternalStore(
    (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    isDeveloperUnlocked,
  );
}

/**
 * What a tap on the version says after `taps` taps in a row: nothing until three or fewer are
 * left, then the countdown, and on the last one the unlock itself.
 */
export function versionTapNotice(taps: number, alreadyUnlocked: boolean): { message: string | null; unlocks: boolean } {
  if (alreadyUnlocked) return { message: "Developer settings are already enabled.", unlocks: false };
  const left = TAPS_TO_UNLOCK - taps;
  if (left <= 0) return { message: "Developer settings enabled.", unlocks: true };
  if (left > 3) return { message: null, unlocks: false };
  return { message: `You're ${left} ${left === 1 ? "tap" : "taps"} away from enabling Developer settings.`, unlocks: false };
}
