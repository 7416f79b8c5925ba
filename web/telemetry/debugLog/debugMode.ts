// The device's debug mode switch. While it is off nothing is recorded, but the instrumentation
// stays installed, so turning it on takes effect at once without a reload.
import { readPreference, writePreference } from "../../ui/preferenceStorage";

export const DEBUG_MODE_KEY = "velto:debug-mode-enabled";

let enabled: boolean | null = null;
const listeners = new Set<(on: boolean) => void>();

/** Read once and then kept, because every console line and request asks. */
export function isDebugModeEnabled(): boolean {
  enabled ??= readPreference(DEBUG_MODE_KEY) === "true";
  return enabled;
}

export function setDebugModeEnabled(on: boolean): void {
  writePreference(DEBUG_MODE_KEY, on ? "true" : "false");
  if (enabled === on) return;
  enabled = on;
  for (const listener of [...listeners]) listener(on);
}

export function onDebugModeChange(listener: (on: boolean) => void): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}
