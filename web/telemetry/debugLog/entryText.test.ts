import { describe, expect, test } from "vitest";
import { entriesText, entryText } from "./entryText";
import type { DebugEntry } from "./types";

const at = "2026-03-04T05:06:07.089Z";
const base = { id: "e1", timestamp: at };

describe("text form of an entry", () => {
  test.each<[string, DebugEntry, string]>([
    ["console line", { ...base, kind: "log", level: "warn", message: "disk almost full" }, `[${at}] warn: disk almost full`],
    [
      "request with status and time",
      { ...base, kind: "network-request", transport: "http", url: "http://h/v1/x", method: "POST", status: 201, outcome: "success", message: "Created", durationMs: 12.34 },
      `[${at}] POST HTTP 201 · http://h/v1/x (12.34ms)`,
    ],
    [
      "request that threw has no status",
      { ...base, kind: "network-request", transport: "http", url: "http://h/", method: "GET", outcome: "error", message: "Failed to fetch", durationMs: 3 },
      `[${at}] GET failed · http://h/ (3ms)`,
    ],
    [
      "request without a time",
      { ...base, kind: "network-request", transport: "http", url: "http://h/", method: "GET", status: 404, outcome: "error", message: "HTTP 404" },
      `[${at}] GET HTTP 404 · http://h/`,
    ],
    [
      "socket opened",
      { ...base, kind: "network-request", transport: "websocket", url: "ws://h/ws?token=***", method: "WS", outcome: "success", message: "connected", durationMs: 8.5 },
      `[${at}] WS connected · ws://h/ws?token=*** (8.5ms)`,
    ],
    [
      "socket closed with its code",
      { ...base, kind: "network-request", transport: "websocket", url: "ws://h/ws", method: "WS", status: 1006, outcome: "error", message: "closed unexpectedly", durationMs: 100 },
      `[${at}] WS closed unexpectedly (1006) · ws://h/ws (100ms)`,
    ],
    [
      "command that answered",
      { ...base, kind: "invoke", command: "os_info", args: { a: 1 }, status: "success", result: { osType: "linux" }, durationMs: 1.5 },
      `[${at}] success · os_info (1.5ms)\n  input: {"a":1}\n  output: {"osType":"linux"}`,
    ],
    [
      "command that failed, without arguments",
      { ...base, kind: "invoke", command: "clear_debug_log_files", args: undefined, status: "error", error: "permission denied", durationMs: 2 },
      `[${at}] error · clear_debug_log_files (2ms)\n  input: undefined\n  error: permission denied`,
    ],
    ["event without detail", { ...base, kind: "runtime-event", name: "resumed" }, `[${at}] event · resumed`],
    ["event with detail", { ...base, kind: "runtime-event", name: "theme", payload: { to: "dark" } }, `[${at}] event · theme\n  detail: {"to":"dark"}`],
    ["external link", { ...base, kind: "external-link", href: "https://example.com/a" }, `[${at}] link · https://example.com/a`],
  ])("%s", (_, entry, text) => {
    expect(entryText(entry)).toBe(text);
  });

  test("entries are separated by one empty line", () => {
    const entries: DebugEntry[] = [
      { ...base, kind: "log", level: "info", message: "one" },
      { ...base, kind: "runtime-event", name: "two", payload: 2 },
      { ...base, kind: "external-link", href: "mailto:a@b.c" },
    ];
    expect(entriesText(entries)).toBe(`[${at}] info: one\n\n[${at}] event · two\n  detail: 2\n\n[${at}] link · mailto:a@b.c`);
    expect(entriesText([])).toBe("");
  });
});
