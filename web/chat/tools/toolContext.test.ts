import { describe, expect, test } from "vitest";
import type { ToolEntry } from "../types";
import { rowGroups, toolContext } from "./toolContext";

const tool = (id: string, name: string, status: ToolEntry["status"], batch: number, more: Partial<ToolEntry> = {}): ToolEntry => ({
  id,
  name,
  status,
  batch,
  ...more,
});
const card = (kind: string, args: Record<string, unknown> = {}, output?: string) => ({ card: { kind, tool: "t", args, ...(output ? { output } : {}) } });
const run = (id: string, status: ToolEntry["status"], batch: number, more: Partial<ToolEntry> = {}) =>
  tool(id, "workflow_run", status, batch, { action: "get", ...more });

interface Expected {
  jobs?: string[][];
  folded?: string[];
  revealable?: string[];
  earlier?: string[];
  current?: string[];
  summary?: string;
}

const ids = (entries: readonly ToolEntry[]) => entries.map((entry) => entry.id);

describe("laying out a message's tool calls", () => {
  const mixed = [
    tool("1", "web_search", "done", 0),
    tool("2", "web_search", "done", 0),
    tool("3", "gmail_read", "error", 1),
    tool("4", "calendar_read", "running", 1),
    tool("5", "recall", "done", 2),
    tool("6", "vault", "running", 2),
  ];

  test.each<[string, ToolEntry[], boolean, Expected]>([
    [
      "the live message is on its last batch; earlier finished calls fold",
      mixed,
      true,
      { folded: ["1", "2", "3"], earlier: ["4"], current: ["5", "6"], summary: "Searched the web ×2 · Could not read Gmail" },
    ],
    ["a settled message folds everything that finished", mixed, false, { folded: ["1", "2", "3", "5"], earlier: ["4", "6"], current: [] }],
    [
      "labels are counted, two named and the rest counted",
      [tool("1", "web_search", "done", 0), tool("2", "gmail_read", "done", 0), tool("3", "recall", "done", 0), tool("4", "vault", "error", 0)],
      false,
      { summary: "Searched the web · Read Gmail · +2 more" },
    ],
    ["calls without batch numbers are one batch", [tool("a", "vault", "done", NaN), tool("b", "vault", "done", NaN)].map(({ batch: _b, ...t }) => t), true, { folded: [], current: ["a", "b"] }],
    [
      "the line opens only onto calls with something to show",
      [
        tool("1", "recall", "done", 0),
        tool("2", "web_search", "done", 0, card("web.search")),
        tool("3", "vault", "done", 0, { artifactItemId: "I1" }),
        tool("4", "browser", "done", 0, { preview: { kind: "page", url: "https://a.example", title: "a.example" } }),
        tool("5", "gmail_write", "done", 0, { preview: { kind: "email", to: "a@b.c" } }),
        tool("6", "x", "done", 1),
      ],
      true,
      { folded: ["1", "2", "3", "4", "5"], revealable: ["2", "3", "5"], current: ["6"] },
    ],
    ["the to-do list is never among the calls", [tool("1", "todos", "done", 0, card("plan.todos")), tool("2", "recall", "done", 0)], false, { folded: ["2"], summary: "Searched memories" }],
    [
      "calls about one job form one group",
      [
        run("1", "done", 0, { action: "start", ...card("workflow.run", { workflow_id: "w1" }) }),
        run("2", "done", 1, card("workflow.run", { workflow_id: "w1" })),
        run("3", "running", 2, card("workflow.run", { workflow_id: "w2" })),
      ],
      true,
      { jobs: [["1", "2"], ["3"]], folded: [], current: [] },
    ],
    [
      "the job may be named in the output, or by the run's label",
      [
        run("1", "done", 0, card("workflow.run", {}, '{"workflow_id": "w9", "state": "done"}')),
        run("2", "done", 0, { runId: "r2", action: "step", ...card("workflow.run", { workflow_id: "w9" }) }),
        run("3", "done", 1, { runId: "r3", run: { label: "Digest" } }),
        run("4", "done", 1, { runId: "r4", run: { label: "Digest" } }),
      ],
      false,
      { jobs: [["1", "2"], ["3", "4"]] },
    ],
    [
      "a finished call that names no job and has no card stands alone; a running one joins the job before it",
      [
        run("1", "done", 0, card("workflow.run", { workflow_id: "w1" })),
        run("2", "running", 0, { runId: "r2" }),
        run("3", "done", 0, { runId: "r3" }),
        run("4", "done", 0, { runId: "r4" }),
      ],
      true,
      { jobs: [["1", "2"], ["3"], ["4"]] },
    ],
    [
      "another call between two about one job splits them",
      [run("1", "done", 0, card("workflow.run", { workflow_id: "w1" })), tool("2", "recall", "done", 0), run("3", "done", 0, card("workflow.run", { workflow_id: "w1" }))],
      false,
      { jobs: [["1"], ["3"]], folded: ["2"] },
    ],
    [
      "a stopped job call, or one with nothing to tie it to a run, is an ordinary call",
      [run("1", "stopped", 0, { runId: "r1" }), tool("2", "workflow_run", "done", 0, { action: "resume" })],
      false,
      { jobs: [], folded: ["1", "2"] },
    ],
  ])("%s", (_case, tools, live, expected) => {
    check(toolContext(tools, live), expected);
  });

  test.each<[string, number, Expected]>([
    ["an earlier batch held in view keeps the later ones back", 1, { folded: ["1", "2"], earlier: [], current: ["3", "4"] }],
    ["holding the newest batch changes nothing", 2, { folded: ["1", "2", "3"], earlier: ["4"], current: ["5", "6"] }],
    ["a batch the message does not have is ignored", 9, { current: ["5", "6"] }],
  ])("%s", (_case, held, expected) => {
    check(toolContext(mixed, true, { shownBatch: held }), expected);
  });
});

test("during onboarding the set-up calls are not listed at all", () => {
  const tools = [
    tool("1", "execute_code", "done", 0),
    tool("2", "skillbook", "done", 0),
    tool("3", "veltor_vault__workflow", "done", 0),
    tool("4", "workflow_run", "done", 0, { action: "start" }),
    tool("5", "recall", "done", 0),
  ];
  const layout = toolContext(tools, false, { onboarding: true });
  expect(layout.jobs.map((group) => ids(group.entries))).toEqual([["4"]]);
  expect(ids(layout.folded)).toEqual(["5"]);
  expect(toolContext(tools, false).folded).toHaveLength(4);
});

function check(layout: ReturnType<typeof toolContext>, expected: Expected) {
  if (expected.jobs) expect(layout.jobs.map((group) => ids(group.entries))).toEqual(expected.jobs);
  if (expected.folded) expect(ids(layout.folded)).toEqual(expected.folded);
  if (expected.revealable) expect(ids(layout.revealable)).toEqual(expected.revealable);
  if (expected.earlier) expect(ids(layout.earlier)).toEqual(expected.earlier);
  if (expected.current) expect(ids(layout.current)).toEqual(expected.current);
  if (expected.summary) expect(layout.summary).toBe(expected.summary);
}

describe("verbose rows", () => {
  test.each<[string, ToolEntry[], string[]]>([
    ["calls of one batch without cards draw as one group", [tool("1", "a", "done", 0), tool("2", "b", "done", 0), tool("3", "c", "done", 0)], ["1+2+3"]],
    ["a card breaks the group", [tool("1", "a", "done", 0), tool("2", "b", "done", 0, card("web.search")), tool("3", "c", "done", 0)], ["1", "2", "3"]],
    ["another batch starts another group", [tool("1", "a", "done", 0), tool("2", "b", "done", 0), tool("3", "c", "done", 1), tool("4", "d", "done", 1)], ["1+2", "3+4"]],
  ])("%s", (_case, entries, expected) => {
    expect(rowGroups(entries).map((group) => (group.kind === "single" ? group.entry.id : ids(group.entries).join("+")))).toEqual(expected);
  });
});
