// The debug log itself: recording (only while debug mode is on), the newest 500 entries in
// memory, and inside the shell a file queue that writes each entry as one JSON line.
import { createEntryList, MAX_ENTRIES, type EntryList } from "./entryList";
import { createFileQueue, type FileQueue } from "./fileQueue";
import type { DebugLogFile } from "./logFile";
import type { DebugEntry, ExternalLinkEntry, LogEntry, NetworkEntry } from "./types";

type WithoutIdentity<T> = T extends DebugEntry ? Omit<T, "id" | "timestamp"> : never;
/** What a recorder supplies; the pipeline adds the id and the time. */
export type RecordedFields = WithoutIdentity<LogEntry | NetworkEntry | ExternalLinkEntry>;

export interface DebugLogOptions {
  /** The log file, or null outside the shell. */
  file: DebugLogFile | null;
  isEnabled(): boolean;
  now?: () => number;
  newId?: () => string;
}

export interface DebugLog {
  entries: EntryList;
  /** The file queue; null outside the shell. */
  queue: FileQueue | null;
  record(fields: RecordedFields): void;
  /** Brings back what earlier pages wrote to the file (once per page, or after the list emptied). */
  loadFromFile(): Promise<void>;
  /** Empties the list and the queue and removes the files. */
  clear(): Promise<void>;
  /** Drops the in-memory entries only (debug mode turned off); the files stay. */
  forget(): void;
  /** The current log file's path, or null when there is none to show. */
  filePath(): Promise<string | null>;
}

function randomId(): string {
  if (typeof crypto.randomUUID === "function") return crypto.randomUUID();
  const bytes = crypto.getRandomValues(new Uint8Array(16));
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const hex = Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
  return `${hex.slice(0, 8)}-${hex.slice(8, 12)}-${hex.slice(12, 16)}-${hex.slice(16, 20)}-${hex.slice(20)}`;
}

function parseLine(line: string): DebugEntry | null {
  try {
    const value = JSON.parse(line) as Partial<DebugEntry> | null;
    return value && typeof value === "object" && typeof value.kind === "string" && typeof value.timestamp === "string"
      ? (value as DebugEntry)
      : null;
  } catch {
    return null;
  }
}

export function createDebugLog({ file, isEnabled, now = Date.now, newId = randomId }: DebugLogOptions): DebugLog {
  const entries = createEntryList();
  const queue = file ? createFileQueue({ append: (lines) => file.append(lines) }) : null;
  // Recording can re-enter itself: a subscriber that logs, or a console wrapper called while
  // an entry is being stored. Such nested records are passed over instead of looping.
  let recording = false;
  let loadedFromFile = false;

  const forget = () => {
    entries.clear();
    loadedFromFile = false;
  };

  return {
    entries,
    queue,
    record(fields) {
      if (recording || !isEnabled()) return;
      recording = true;
      try {
        const entry = { id: newId(), timestamp: new Date(now()).toISOString(), ...fields } as DebugEntry;
        entries.add(entry);
        queue?.enqueue(JSON.stringify(entry));
      } finally {
        recording = false;
      }
    },
    async loadFromFile() {
      if (!file || !queue || !isEnabled()) return;
      // The entries of this page are already in the list; what earlier pages wrote is read
      // once. Anything this page recorded before the view opened is in the file too after the
      // flush, so lines are matched by id and the file's order wins.
      if (loadedFromFile && entries.size() > 0) return;
      loadedFromFile = true;
      await queue.flush();
      let lines: string[] = [];
      try {
        lines = await file.readTail(MAX_ENTRIES);
      } catch {
        return;
      }
      const held = new Set(entries.snapshot().map((entry) => entry.id));
      const older = lines.map(parseLine).filter((entry): entry is DebugEntry => entry !== null && !held.has(entry.id));
      entries.prepend(older);
    },
    async clear() {
      forget();
      queue?.clear();
      if (file) await file.clear().catch(() => undefined);
    },
    forget,
    async filePath() {
      if (!file) return null;
      try {
        return await file.path();
      } catch {
        return null;
      }
    },
  };
}
