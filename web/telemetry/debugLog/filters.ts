// Which entries the log view shows. "All" shows everything; picking one level from "all" narrows
// to that level, after which levels toggle until all four are on again.
import type { DebugEntry, FilterLevel, FilterState } from "./types";

export const FILTERS_KEY = "velto:debug-log-filters";
export const FILTER_LEVELS: readonly FilterLevel[] = ["error", "warn", "info", "debug"];

const everyLevel = (on: boolean): Record<FilterLevel, boolean> => ({ error: on, warn: on, info: on, debug: on });

export const ALL_LEVELS: FilterState = { mode: "all", levels: everyLevel(true) };

function withLevels(levels: Record<FilterLevel, boolean>): FilterState {
  return FILTER_LEVELS.every((level) => levels[level]) ? ALL_LEVELS : { mode: "custom", levels };
}

function readLevels(source: unknown): Record<FilterLevel, boolean> {
  const flags = typeof source === "object" && source !== null ? (source as Record<string, unknown>) : {};
  // A flag that is missing (or not a boolean) counts as on: an old or hand-edited value should
  // show more, never silently hide a level.
  const levels = everyLevel(true);
  for (const level of FILTER_LEVELS) levels[level] = flags[level] !== false;
  return levels;
}

/** The stored filter state; anything unreadable means "all". */
export function parseFilterState(stored: string | null): FilterState {
  if (stored === null) return ALL_LEVELS;
  let value: unknown;
  try {
    value = JSON.parse(stored);
  } catch {
    return ALL_LEVELS;
  }
  if (typeof value !== "object" || value === null || Array.isArray(value)) return ALL_LEVELS;
  const record = value as Record<string, unknown>;
  if (!("mode" in record)) return withLevels(readLevels(record));
  if (record.mode !== "custom") return ALL_LEVELS;
  return withLevels(readLevels(record.levels));
}

export function serializeFilterState(state: FilterState): string {
  return JSON.stringify(state);
}

/** Pressing a level's filter. */
export function chooseLevel(state: FilterState, level: FilterLevel): FilterState {
  if (state.mode === "all") return { mode: "custom", levels: { ...everyLevel(false), [level]: true } };
  return withLevels({ ...state.levels, [level]: !state.levels[level] });
}

/** Pressing "All". */
export function chooseAll(): FilterState {
  return ALL_LEVELS;
}

/** The one level an entry is filtered by. */
export function entryLevel(entry: DebugEntry): FilterLevel {
  switch (entry.kind) {
    case "log":
      // "log" and "info" read as info, and so does a level this build does not know (a file
      // written by another build may have one).
      return entry.level === "error" || entry.level === "warn" || entry.level === "debug" ? entry.level : "info";
    case "network-request":
      return entry.outcome === "error" ? "error" : "info";
    case "invoke":
      return entry.status === "error" ? "error" : "info";
    default:
      return "info";
  }
}

export function isShown(state: FilterState, entry: DebugEntry): boolean {
  return state.mode === "all" || state.levels[entryLevel(entry)];
}
