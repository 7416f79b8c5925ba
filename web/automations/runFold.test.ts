import { describe, expect, test } from "vitest";
import { displayedStep, foldRunEvent, mergeRunEvents } from "./runFold";
import type { RunDetail, RunEvent, RunEventKind, StepRun } from "./types";

const step = (stepId: string, over: Partial<StepRun> = {}): StepRun => ({ id: `p-${stepId}`, run_id: "r1", step_id: stepId, iteration: 0, status: "pending", attempt: 1, max_attempts: 3, ...over });
const detail = (status: RunDetail["run"]["status"], steps: StepRun[]): RunDetail => ({ run: { id: "r1", workflow_id: "w1", status, output: "kept" }, step_runs: steps });
const ev = (kind: RunEventKind, stepId: string | null, payload: Record<string, unknown> = {}): RunEvent => ({ seq: 1, kind, run_id: "r1", step_id: stepId, payload, created_at: "T9" });

describe("folding events into the run", () => {
  test.each([
    { name: "run-start", before: detail("pending", []), event: ev("run-start", null), run: { status: "running" }, steps: [] },
    {
      name: "step-start defaults its input and attempt",
      before: detail("pending", [step("a")]),
      event: ev("step-start", "a"),
      run: { status: "running" },
      steps: [{ step_id: "a", status: "running", started_at: "T9", input: {}, attempt: 1 }],
    },
    {
      name: "step-start of an unknown step adds it",
      before: detail("running", []),
      event: ev("step-start", "b", { attempt: 2, input: { q: 1 } }),
      run: { status: "running" },
      steps: [{ id: "r1:b", iteration: 0, max_attempts: 1, status: "running", attempt: 2, input: { q: 1 } }],
    },
    { name: "step-output does not reopen a finished step", before: detail("running", [step("a", { status: "success" })]), event: ev("step-output", "a", { text: "x" }), run: { status: "running" }, steps: [{ status: "success" }] },
    { name: "step-output marks a pending step running", before: detail("running", [step("a")]), event: ev("step-output", "a", { text: "x" }), run: { status: "running" }, steps: [{ status: "running" }] },
    { name: "step-finish", before: detail("running", [step("a", { status: "running" })]), event: ev("step-finish", "a", { output: { n: 1 } }), run: { status: "running" }, steps: [{ status: "success", ended_at: "T9", output: { n: 1 } }] },
    { name: "step-failed", before: detail("running", [step("a", { status: "running" })]), event: ev("step-failed", "a", { error: "boom", attempt: 2 }), run: { status: "running" }, steps: [{ status: "failed", error: "boom", attempt: 2 }] },
    {
      name: "suspended keeps the form on the latest pass",
      before: detail("running", [step("f", { iteration: 0, status: "failed" }), step("f", { id: "p2", iteration: 1, status: "running" })]),
      event: ev("suspended", "f", { version: 1, fields: [] }),
      run: { status: "suspended" },
      steps: [{ iteration: 0, status: "failed" }, { iteration: 1, status: "suspended", suspend_payload: { version: 1, fields: [] } }],
    },
    { name: "run-finish keeps an output it is not given", before: detail("running", []), event: ev("run-finish", null), run: { status: "success", output: "kept", ended_at: "T9" }, steps: [] },
    {
      name: "run-failed fails every unfinished step with the run's error",
      before: detail("running", [step("a", { status: "running" }), step("b", { status: "running", error: "own" }), step("c", { status: "waiting" }), step("d", { status: "success" })]),
      event: ev("run-failed", null, { error: "Step failed" }),
      run: { status: "failed", error: "Step failed", ended_at: "T9" },
      steps: [{ status: "failed", error: "Step failed" }, { status: "failed", error: "own" }, { status: "failed", error: "Step failed" }, { status: "success" }],
    },
    { name: "canceled", before: detail("suspended", []), event: ev("canceled", null), run: { status: "canceled", ended_at: "T9" }, steps: [] },
  ])("$name", ({ before, event, run, steps }) => {
    const after = foldRunEvent(before, event);
    expect(after.run).toMatchObject({ ...run, updated_at: "T9" });
    expect(after.step_runs).toHaveLength(steps.length);
    steps.forEach((expected, i) => expect(after.step_runs[i]).toMatchObject(expected));
    expect(before.run.updated_at).toBeUndefined();
  });

  test("a step of a failed run still shown running reads as failed with the run's error", () => {
    const run = { id: "r1", workflow_id: "w1", status: "failed" as const, error: "Out of time" };
    expect(displayedStep(step("a", { status: "running" }), run)).toMatchObject({ status: "failed", error: "Out of time" });
    expect(displayedStep(step("a", { status: "skipped" }), run)).toMatchObject({ status: "skipped" });
  });
});

test("merging events drops known seqs and re-sorts late ones", () => {
  const e = (seq: number, text = "") => ({ seq, kind: "step-output" as const, run_id: "r1", payload: { text } });
  expect(mergeRunEvents([e(1), e(3, "first")], [e(3, "again"), e(2), e(5), e(4)])).toEqual([e(1), e(2), e(3, "first"), e(4), e(5)]);
});
