// The newest entries, in memory, for the log view. Subscribers hear of every change; the
// snapshot is rebuilt only when someone reads it after a change, so a burst of records costs
// one copy per render rather than one per record.
import type { DebugEntry } from "./types";

export const MAX_ENTRIES = 500;

export interface EntryList {
  add(entry: DebugEntry): void;
  /** Puts older entries (read back from the file) before the ones held, keeping the newest. */
  prepend(older: readonly DebugEntry[]): void;
  clear(): void;
  size(): number;
  /** The entries oldest first; the same array until the next change. */
  snapshot(): readonly DebugEntry[];
  subscribe(listener: () => void): () => void;
}

export function createEntryList(limit = MAX_ENTRIES): EntryList {
  let entries: DebugEntry[] = [];
  let snapshot: readonly DebugEntry[] | null = [];
  const listeners = new Set<() => void>();

  const changed = () => {
    snapshot = null;
    for (const listener of [...listeners]) listener();
  };

  return {
    add(entry) {
      entries.push(entry);
      if (entries.length > limit) entries.splice(0, entries.length - limit);
      changed();
    },
    prepend(older) {
      if (older.length === 0) return;
      entries = [...older, ...entries];
      if (entries.length > limit) entries = entries.slice(entries.length - limit);
      changed();
    },
    clear() {
      if (entries.length === 0) return;
      entries = [];
      changed();
    },
    size: () => entries.length,
    snapshot() {
      snapshot ??= entries.slice();
      return snapshot;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
}
