import { describe, expect, it } from "vitest";
import type { WorkflowSummary } from "../navQueries";
import { firstJobDetail, pickFirstJob, type WorkflowRun } from "./firstJob";

const own = (id: string, extra: Partial<WorkflowSummary> = {}): WorkflowSummary => ({ id, editable: true, is_system: false, ...extra });
const run = (id: string, status: string, run_summary: WorkflowRun["run_summary"] = []): WorkflowRun => ({ id, status, run_summary });

describe("firstJobDetail", () => {
  it.each([
    {
      name: "summary pairs joined, next run after a full stop",
      summary: [
        { key: "a", label: "Invoices filed", value: 3 },
        { key: "b", label: "Total", value: "₹ 1,200" },
      ],
      nextRun: { label: "Tomorrow at 9:00" },
      detail: "Invoices filed 3 · Total ₹ 1,200. Next run: Tomorrow at 9:00",
    },
    {
      name: "empty, blank and missing values are dropped; zero and false are kept",
      summary: [
        { label: "Skipped", value: "" },
        { label: "Blank", value: "   " },
        { label: "Missing", value: null },
        { label: "Errors", value: 0 },
        { label: "Sent", value: false },
      ],
      nextRun: null,
      detail: "Errors 0 · Sent false",
    },
    { name: "only the next run", summary: [], nextRun: { label: "Monday" }, detail: "Next run: Monday" },
    { name: "a next run without a label says nothing", summary: [{ label: "Done", value: "yes" }], nextRun: { at: "2026-01-01" }, detail: "Done yes" },
    { name: "a value without a label stands alone", summary: [{ label: "", value: "42 rows" }], nextRun: null, detail: "42 rows" },
    { name: "nothing to say", summary: null, nextRun: null, detail: "" },
  ])("$name", ({ summary, nextRun, detail }) => {
    expect(firstJobDetail(run("r", "success", summary), own("w", { next_run: nextRun }))).toBe(detail);
  });
});

describe("pickFirstJob", () => {
  it("takes the first own workflow, in list order, with a successful run among its runs", () => {
    const workflows = [
      own("system", { is_system: true }),
      own("readonly", { editable: undefined }),
      own("failing"),
      own("first"),
      own("second"),
    ];
    const runs: Record<string, WorkflowRun[]> = {
      system: [run("s1", "success")],
      readonly: [run("ro1", "success")],
      failing: [run("f1", "failed"), run("f2", "running")],
      first: [run("x1", "waiting"), run("x2", "success", [{ label: "Filed", value: 2 }])],
      second: [run("y1", "success")],
    };
    expect(pickFirstJob(workflows, (id) => runs[id] ?? [])).toEqual({
      headline: "Your first job is done",
      detail: "Filed 2",
      workflowId: "first",
      runId: "x2",
    });
  });

  it("finds nothing while no own workflow has succeeded", () => {
    const workflows = [own("a"), own("b", { is_system: true })];
    const runs: Record<string, WorkflowRun[]> = { a: [run("a1", "failed")], b: [run("b1", "success")] };
    expect(pickFirstJob(workflows, (id) => runs[id] ?? [])).toBeNull();
    expect(pickFirstJob([], () => [])).toBeNull();
  });
});
