import { describe, expect, test } from "vitest";
import { ALL_LEVELS, chooseAll, chooseLevel, entryLevel, isShown, parseFilterState, serializeFilterState } from "./filters";
import type { DebugEntry, FilterLevel, FilterState } from "./types";

const custom = (...on: FilterLevel[]): FilterState => ({
  mode: "custom",
  levels: { error: on.includes("error"), warn: on.includes("warn"), info: on.includes("info"), debug: on.includes("debug") },
});

describe("stored filter state", () => {
  test.each<[string, string | null, FilterState]>([
    ["nothing stored", null, ALL_LEVELS],
    ["not JSON", "{oops", ALL_LEVELS],
    ["JSON that is not an object", "[1,2]", ALL_LEVELS],
    ["a number", "7", ALL_LEVELS],
    ["mode all", JSON.stringify({ mode: "all", levels: { error: false } }), ALL_LEVELS],
    ["an unknown mode", JSON.stringify({ mode: "some", levels: { error: false } }), ALL_LEVELS],
    ["custom with two levels", JSON.stringify(custom("error", "warn")), custom("error", "warn")],
    ["custom with missing flags counting as on", JSON.stringify({ mode: "custom", levels: { debug: false } }), custom("error", "warn", "info")],
    ["custom with all four on is all", JSON.stringify({ mode: "custom", levels: { error: true, warn: true, info: true, debug: true } }), ALL_LEVELS],
    ["custom with all four off shows nothing", JSON.stringify(custom()), custom()],
    ["custom without levels is all", JSON.stringify({ mode: "custom" }), ALL_LEVELS],
    ["bare flags without mode", JSON.stringify({ error: true, warn: false, info: true, debug: false }), custom("error", "info")],
    ["bare flags, the missing ones on", JSON.stringify({ info: false }), custom("error", "warn", "debug")],
    ["a non-boolean flag counts as on", JSON.stringify({ mode: "custom", levels: { error: "no", warn: false } }), custom("error", "info", "debug")],
  ])("%s", (_, stored, expected) => {
    expect(parseFilterState(stored)).toEqual(expected);
  });

  test("a written state reads back the same", () => {
    for (const state of [ALL_LEVELS, custom("warn"), custom("error", "debug"), custom()]) {
      expect(parseFilterState(serializeFilterState(state))).toEqual(state);
    }
  });
});

describe("choosing filters", () => {
  test.each<[string, FilterState, FilterLevel | "All", FilterState]>([
    ["a level from all shows only that level", ALL_LEVELS, "warn", custom("warn")],
    ["a level that is on in custom turns off", custom("error", "warn"), "warn", custom("error")],
    ["a level that is off in custom turns on", custom("error"), "debug", custom("error", "debug")],
    ["the last level off leaves nothing shown", custom("info"), "info", custom()],
    ["the fourth level on returns to all", custom("error", "warn", "info"), "debug", ALL_LEVELS],
    ["All from custom turns everything on", custom("debug"), "All", ALL_LEVELS],
  ])("%s", (_, before, pressed, after) => {
    expect(pressed === "All" ? chooseAll() : chooseLevel(before, pressed)).toEqual(after);
  });
});

describe("the level an entry is filtered by", () => {
  const base = { id: "1", timestamp: "2026-01-01T00:00:00.000Z" };
  const network = (outcome: "success" | "error"): DebugEntry => ({
    ...base, kind: "network-request", transport: "http", url: "u", method: "GET", outcome, message: "m",
  });
  test.each<[string, DebugEntry, FilterLevel]>([
    ["console.log", { ...base, kind: "log", level: "log", message: "m" }, "info"],
    ["console.info", { ...base, kind: "log", level: "info", message: "m" }, "info"],
    ["console.warn", { ...base, kind: "log", level: "warn", message: "m" }, "warn"],
    ["console.error", { ...base, kind: "log", level: "error", message: "m" }, "error"],
    ["console.debug", { ...base, kind: "log", level: "debug", message: "m" }, "debug"],
    ["a level from another build", { ...base, kind: "log", level: "trace" as never, message: "m" }, "info"],
    ["a request that failed", network("error"), "error"],
    ["a request that succeeded", network("success"), "info"],
    ["a failed command", { ...base, kind: "invoke", command: "c", args: {}, status: "error", error: "x" }, "error"],
    ["a command", { ...base, kind: "invoke", command: "c", args: {}, status: "success", result: 1 }, "info"],
    ["an event", { ...base, kind: "runtime-event", name: "boot" }, "info"],
    ["a link", { ...base, kind: "external-link", href: "https://example.com" }, "info"],
  ])("%s", (_, entry, level) => {
    expect(entryLevel(entry)).toBe(level);
    expect(isShown(ALL_LEVELS, entry)).toBe(true);
    expect(isShown(custom(level), entry)).toBe(true);
    expect(isShown(custom(...(["error", "warn", "info", "debug"] as const).filter((other) => other !== level)), entry)).toBe(false);
  });
});
