import { describe, expect, test } from "vitest";
import type { ToolEntry } from "../types";
import { foldedSummary, toolSteps } from "./toolContext";

const tool = (id: string, name: string, status: ToolEntry["status"], batch: number): ToolEntry => ({ id, name, status, batch });

describe("tool steps", () => {
  const tools = [
    tool("1", "web_search", "done", 0),
    tool("2", "web_search", "done", 0),
    tool("3", "gmail_read", "error", 1),
    tool("4", "calendar_read", "running", 1),
    tool("5", "recall", "done", 2),
    tool("6", "vault", "running", 2),
  ];

  test.each<[string, boolean, string[], string[]]>([
    ["the live message shows its current batch and whatever still runs", true, ["1", "2", "3"], ["4", "5", "6"]],
    ["a settled message folds everything that finished", false, ["1", "2", "3", "5"], ["4", "6"]],
  ])("%s", (_case, live, folded, shown) => {
    const steps = toolSteps(tools, live);
    expect(steps.folded.map((entry) => entry.id)).toEqual(folded);
    expect(steps.shown.map((entry) => entry.id)).toEqual(shown);
  });

  test("entries without batch numbers form one batch", () => {
    const unnumbered: ToolEntry[] = [{ id: "a", name: "vault", status: "done" }, { id: "b", name: "vault", status: "done" }];
    expect(toolSteps(unnumbered, true).folded).toEqual([]);
    expect(toolSteps(unnumbered, false).shown).toEqual([]);
  });

  test.each<[string, ToolEntry[], string]>([
    ["repeats are counted", [tool("1", "web_search", "done", 0), tool("2", "web_search", "done", 0)], "Searched the web ×2"],
    [
      "two named, the rest counted",
      [tool("1", "web_search", "done", 0), tool("2", "gmail_read", "done", 0), tool("3", "recall", "done", 0), tool("4", "vault", "error", 0)],
      "Searched the web · Read Gmail · +2 more",
    ],
  ])("summary line: %s", (_case, folded, line) => {
    expect(foldedSummary(folded)).toBe(line);
  });
});
