// The log view's window onto the debug log pipeline.
import { useSyncExternalStore } from "react";
import { debugLog } from "../telemetry/debugLog/debugLog";
import { isDebugModeEnabled, onDebugModeChange } from "../telemetry/debugLog/debugMode";
import type { DebugEntry } from "../telemetry/debugLog/types";

export function useDebugEntries(): readonly DebugEntry[] {
  return useSyncExternalStore(debugLog.entries.subscribe, debugLog.entries.snapshot);
}

export function useDebugMode(): boolean {
  return useSyncExternalStore(onDebugModeChange, isDebugModeEnabled);
}
