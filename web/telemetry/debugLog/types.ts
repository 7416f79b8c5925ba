// The records of the debug log. Each one is written to the log file as one JSON line, so the
// field names are the file format: entries written by an older build must still read back.

export type LogLevel = "log" | "info" | "warn" | "error" | "debug";

interface EntryBase {
  /** A random UUID. */
  id: string;
  /** ISO 8601. */
  timestamp: string;
}

export interface LogEntry extends EntryBase {
  kind: "log";
  level: LogLevel;
  message: string;
}

export interface NetworkEntry extends EntryBase {
  kind: "network-request";
  transport: "http" | "websocket";
  url: string;
  /** Upper-case HTTP method, "WS" for sockets. */
  method: string;
  /** HTTP status or socket close code; absent when there is none. */
  status?: number;
  outcome: "success" | "error";
  message: string;
  durationMs?: number;
}

export interface InvokeEntry extends EntryBase {
  kind: "invoke";
  command: string;
  args: unknown;
  status: "success" | "error";
  result?: unknown;
  error?: unknown;
  durationMs?: number;
}

export interface RuntimeEventEntry extends EntryBase {
  kind: "runtime-event";
  name: string;
  payload?: unknown;
}

export interface ExternalLinkEntry extends EntryBase {
  kind: "external-link";
  href: string;
}

/**
 * This build records log, network and link entries; invoke and runtime-event entries are
 * still shown when they are read back from a file that has them.
 */
export type DebugEntry = LogEntry | NetworkEntry | InvokeEntry | RuntimeEventEntry | ExternalLinkEntry;

/** The levels the view filters by; every entry falls into exactly one. */
export type FilterLevel = "error" | "warn" | "info" | "debug";

export interface FilterState {
  mode: "all" | "custom";
  levels: Record<FilterLevel, boolean>;
}
