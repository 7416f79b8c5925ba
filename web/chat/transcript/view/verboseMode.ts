// Verbose mode: whether the transcript shows the agent's reasoning, every tool call and the turn
// figures. A device preference; every open view follows a change, whether it was made in this
// window or another one.
import { useSyncExternalStore } from "react";
import { readPreference, writePreference } from "../../../ui/preferenceStorage";

export const VERBOSE_MODE_KEY = "velto:verbose-mode-enabled";
const CHANGED = "velto:verbose-mode-changed";

export function isVerboseMode(): boolean {
  return readPreference(VERBOSE_MODE_KEY) === "true";
}

/** Stores the choice and tells this window's views (other windows hear the storage event). */
export function setVerboseMode(enabled: boolean): void {
  writePreference(VERBOSE_MODE_KEY, enabled ? "true" : "false");
  window.dispatchEvent(new Event(CHANGED));
}

function subscribe(listener: () => void): () => void {
  const onStorage = (event: StorageEvent) => {
    if (event.key === null || event.key === VERBOSE_MODE_KEY) listener();
  };
  window.addEventListener("storage", onStorage);
  window.addEventListener(CHANGED, listener);
  return () => {
    window.removeEventListener("storage", onStorage);
    window.removeEventListener(CHANGED, listener);
  };
}

export function useVerboseMode(): boolean {
  return useSyncExternalStore(subscribe, isVerboseMode, () => false);
}
