// The text form of an entry: what the log view shows, what "Copy all" puts on the clipboard.
import type { DebugEntry, NetworkEntry } from "./types";

/** "undefined", a text as it is, anything else as JSON (or its own text form if JSON refuses). */
export function printValue(value: unknown): string {
  if (value === undefined) return "undefined";
  if (typeof value === "string") return value;
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

const timed = (durationMs: number | undefined) => (typeof durationMs === "number" ? ` (${durationMs}ms)` : "");

function networkResult(entry: NetworkEntry): string {
  const hasStatus = typeof entry.status === "number";
  if (entry.transport === "websocket") return hasStatus ? `${entry.message} (${entry.status})` : entry.message;
  return hasStatus ? `HTTP ${entry.status}` : "failed";
}

export function entryText(entry: DebugEntry): string {
  const at = `[${entry.timestamp}]`;
  switch (entry.kind) {
    case "log":
      return `${at} ${entry.level}: ${entry.message}`;
    case "network-request":
      return `${at} ${entry.method} ${networkResult(entry)} · ${entry.url}${timed(entry.durationMs)}`;
    case "invoke": {
      const outcome = entry.status === "error" ? `  error: ${printValue(entry.error)}` : `  output: ${printValue(entry.result)}`;
      return `${at} ${entry.status} · ${entry.command}${timed(entry.durationMs)}\n  input: ${printValue(entry.args)}\n${outcome}`;
    }
    case "runtime-event":
      return entry.payload === undefined
        ? `${at} event · ${entry.name}`
        : `${at} event · ${entry.name}\n  detail: ${printValue(entry.payload)}`;
    case "external-link":
      return `${at} link · ${entry.href}`;
  }
}

/** Several entries as one text, separated by an empty line. */
export function entriesText(entries: readonly DebugEntry[]): string {
  return entries.map(entryText).join("\n\n");
}
