import { describe, expect, it } from "vitest";
import { boardQuery, defaultView, isFiltered } from "./boardQuery";
import type { BoardView } from "./types";

const query = (change: Partial<BoardView>) => Object.fromEntries(boardQuery({ ...defaultView(), ...change }));

describe("the board's list query", () => {
  it.each<[string, Partial<BoardView>, Record<string, string>]>([
    ["needs you, default order", {}, { tab: "needs_you", page: "1", per_page: "25", sort_by: "priority", order: "desc" }],
    ["all sends no tab", { tab: "all" }, { page: "1", per_page: "25", sort_by: "priority", order: "desc" }],
    ["newest", { tab: "working", order: "newest" }, { tab: "working", page: "1", per_page: "25", sort_by: "created_at", order: "desc" }],
    ["oldest", { tab: "all", order: "oldest" }, { page: "1", per_page: "25", sort_by: "created_at", order: "asc" }],
    ["done sends no sort", { tab: "finished", order: "newest" }, { tab: "finished", page: "1", per_page: "25" }],
    [
      "filters joined and trimmed",
      { search: "  GST % _ 'x' ", categories: ["tax", "none"], people: ["u1", "u2"], with: "velto", page: 3, perPage: 1 },
      { tab: "needs_you", category: "tax,none", search: "GST % _ 'x'", page: "3", per_page: "1", sort_by: "priority", order: "desc", people: "u1,u2", with: "velto" },
    ],
    ["blank search is left out", { search: "   " }, { tab: "needs_you", page: "1", per_page: "25", sort_by: "priority", order: "desc" }],
  ])("%s", (_name, change, expected) => {
    expect(query(change)).toEqual(expected);
  });

  it.each<[Partial<BoardView>, boolean]>([
    [{}, false],
    [{ search: "  " }, false],
    [{ search: "x" }, true],
    [{ categories: ["none"] }, true],
    [{ people: ["u1"] }, true],
    [{ with: "velto" }, true],
  ])("a view %o is filtered: %s", (change, filtered) => {
    expect(isFiltered({ ...defaultView(), ...change })).toBe(filtered);
  });
});
