import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import type { DebugLogFile } from "./logFile";
import { createDebugLog, type RecordedFields } from "./pipeline";
import type { DebugEntry } from "./types";

const line = (message: string): RecordedFields => ({ kind: "log", level: "info", message });
const messages = (entries: readonly DebugEntry[]) => entries.map((entry) => (entry.kind === "log" ? entry.message : entry.kind));

/** A log file in memory: the lines written so far, and switches to make commands fail. */
function memoryFile(initial: string[] = []) {
  const state = { lines: [...initial], failRead: false, failClear: false, cleared: 0 };
  const file: DebugLogFile = {
    append: vi.fn(async (lines: string[]) => void state.lines.push(...lines)),
    readTail: vi.fn(async (max: number) => {
      if (state.failRead) throw new Error("unreadable");
      return state.lines.slice(-max);
    }),
    clear: vi.fn(async () => {
      state.cleared += 1;
      if (state.failClear) throw new Error("busy");
      state.lines = [];
    }),
    path: vi.fn(async () => "/data/com.velto/logs/velto-debug.log"),
  };
  return { file, state };
}

function setup(file: DebugLogFile | null, on = true) {
  const mode = { on };
  let serial = 0;
  const log = createDebugLog({ file, isEnabled: () => mode.on, now: () => Date.UTC(2026, 0, 1), newId: () => `id-${++serial}` });
  return { log, mode };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("recording", () => {
  test("with debug mode off nothing is kept, shown or written", async () => {
    const { file, state } = memoryFile();
    const { log } = setup(file, false);
    const heard = vi.fn();
    log.entries.subscribe(heard);
    log.record(line("hidden"));
    await vi.advanceTimersByTimeAsync(10_000);
    await log.queue!.flush();
    expect(log.entries.snapshot()).toEqual([]);
    expect(heard).not.toHaveBeenCalled();
    expect(state.lines).toEqual([]);
  });

  test("an entry gets an id and a time, reaches subscribers, and is queued as one JSON line", async () => {
    const { file, state } = memoryFile();
    const { log } = setup(file);
    const heard = vi.fn();
    log.entries.subscribe(heard);
    log.record(line("hello"));
    const [entry] = log.entries.snapshot();
    expect(entry).toEqual({ id: "id-1", timestamp: "2026-01-01T00:00:00.000Z", kind: "log", level: "info", message: "hello" });
    expect(heard).toHaveBeenCalledTimes(1);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(state.lines.map((text) => JSON.parse(text))).toEqual([entry]);
  });

  test("the list keeps the newest 500", () => {
    const { log } = setup(null);
    for (let index = 0; index < 503; index += 1) log.record(line(`m${index}`));
    const kept = messages(log.entries.snapshot());
    expect(kept).toHaveLength(500);
    expect(kept[0]).toBe("m3");
    expect(kept[499]).toBe("m502");
  });

  test("a subscriber that logs while hearing of an entry does not record in a loop", () => {
    const { log } = setup(null);
    log.entries.subscribe(() => log.record(line("from the subscriber")));
    log.record(line("first"));
    expect(messages(log.entries.snapshot())).toEqual(["first"]);
  });

  test("outside the shell there is no queue and no file", async () => {
    const { log } = setup(null);
    log.record(line("memory only"));
    expect(log.queue).toBeNull();
    expect(await log.filePath()).toBeNull();
    await log.loadFromFile();
    expect(messages(log.entries.snapshot())).toEqual(["memory only"]);
  });
});

describe("loading from the file", () => {
  const stored = (id: string, message: string) => JSON.stringify({ id, timestamp: "2025-12-31T00:00:00.000Z", kind: "log", level: "warn", message });

  test("earlier pages' lines come before this page's entries; unreadable lines are skipped", async () => {
    const { file } = memoryFile([stored("old-1", "before reload"), "not json", "{\"no\":\"kind\"}", stored("old-2", "just before")]);
    const { log } = setup(file);
    log.record(line("after reload"));
    await log.loadFromFile();
    expect(messages(log.entries.snapshot())).toEqual(["before reload", "just before", "after reload"]);
  });

  test("this page's entries, flushed before the read, are not shown twice", async () => {
    const { file, state } = memoryFile([stored("old", "earlier")]);
    const { log } = setup(file);
    log.record(line("mine"));
    await log.loadFromFile();
    expect(state.lines).toHaveLength(2);
    expect(messages(log.entries.snapshot())).toEqual(["earlier", "mine"]);
    // Opening the view again reads nothing new.
    await log.loadFromFile();
    expect(file.readTail).toHaveBeenCalledTimes(1);
    expect(messages(log.entries.snapshot())).toEqual(["earlier", "mine"]);
  });

  test("the newest 500 of file and memory are kept", async () => {
    const { file } = memoryFile(Array.from({ length: 500 }, (_, index) => stored(`f${index}`, `file ${index}`)));
    const { log } = setup(file);
    log.record(line("live"));
    await log.loadFromFile();
    // The flush made the file 501 lines long; its last 500 end with this page's entry.
    const kept = messages(log.entries.snapshot());
    expect(kept).toHaveLength(500);
    expect(kept[0]).toBe("file 1");
    expect(kept.at(-1)).toBe("live");
  });

  test("a failing read yields nothing, and debug mode off reads nothing", async () => {
    const { file, state } = memoryFile([stored("old", "earlier")]);
    const off = setup(file, false);
    await off.log.loadFromFile();
    expect(file.readTail).not.toHaveBeenCalled();
    state.failRead = true;
    const { log } = setup(file);
    await log.loadFromFile();
    expect(log.entries.snapshot()).toEqual([]);
  });
});

describe("clearing and forgetting", () => {
  test("clear empties the list and the queue and removes the files, ignoring a failure", async () => {
    const { file, state } = memoryFile();
    const { log } = setup(file);
    log.record(line("queued"));
    state.failClear = true;
    await expect(log.clear()).resolves.toBeUndefined();
    expect(state.cleared).toBe(1);
    expect(log.entries.snapshot()).toEqual([]);
    expect(log.queue!.pending()).toEqual([]);
    await vi.advanceTimersByTimeAsync(10_000);
    expect(file.append).not.toHaveBeenCalled();
  });

  test("forgetting (debug mode turned off) empties the list but keeps what goes to the file", async () => {
    const { file, state } = memoryFile();
    const { log, mode } = setup(file);
    log.record(line("kept on disk"));
    mode.on = false;
    log.forget();
    expect(log.entries.snapshot()).toEqual([]);
    await vi.advanceTimersByTimeAsync(5_000);
    expect(state.lines).toHaveLength(1);
    // With the list empty, turning debug mode back on reads the file again.
    mode.on = true;
    await log.loadFromFile();
    expect(messages(log.entries.snapshot())).toEqual(["kept on disk"]);
  });

  test("the path is none when the command fails", async () => {
    const { file } = memoryFile();
    const { log } = setup(file);
    expect(await log.filePath()).toBe("/data/com.velto/logs/velto-debug.log");
    vi.mocked(file.path).mockRejectedValueOnce(new Error("no home"));
    expect(await log.filePath()).toBeNull();
  });
});
