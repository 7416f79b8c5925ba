// Folding streamed run events into the cached run detail, so the run view moves with the
// stream without re-reading the run after every event.
import type { Run, RunDetail, RunEvent, RunStatus, StepRun, StepStatus } from "./types";

export const TERMINAL_RUN_STATUSES: readonly RunStatus[] = ["success", "failed", "canceled"];
export const isTerminalRun = (run: Pick<Run, "status"> | undefined | null): boolean => !!run && TERMINAL_RUN_STATUSES.includes(run.status);
/** Finished, or waiting for a person: nothing more happens until someone acts. */
export const isSettledRun = (run: Pick<Run, "status"> | undefined | null): boolean => isTerminalRun(run) || run?.status === "suspended";
export const isCancelableRun = (run: Pick<Run, "status">): boolean => ["pending", "running", "waiting", "suspended"].includes(run.status);

const UNFINISHED_STEP: readonly StepStatus[] = ["pending", "running", "waiting", "suspended"];
const FINISHED_STEP: readonly StepStatus[] = ["success", "failed", "skipped"];

const text = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);
const count = (value: unknown, fallback: number): number => (typeof value === "number" && Number.isFinite(value) ? value : fallback);

/** The latest pass of a step, added when the run did not know the step yet. */
function withStep(detail: RunDetail, stepId: string): { steps: StepRun[]; index: number } {
  const steps = [...detail.step_runs];
  for (let i = steps.length - 1; i >= 0; i--) if (steps[i]!.step_id === stepId) return { steps, index: i };
  steps.push({ id: `${detail.run.id}:${stepId}`, run_id: detail.run.id, step_id: stepId, iteration: 0, status: "pending", attempt: 1, max_attempts: 1 });
  return { steps, index: steps.length - 1 };
}

function foldStep(detail: RunDetail, event: RunEvent, change: (step: StepRun) => StepRun): StepRun[] {
  if (!event.step_id) return detail.step_runs;
  const { steps, index } = withStep(detail, event.step_id);
  steps[index] = change(steps[index]!);
  return steps;
}

export function foldRunEvent(detail: RunDetail, event: RunEvent): RunDetail {
  const payload = event.payload ?? {};
  const at = event.created_at;
  let run: Run = at ? { ...detail.run, updated_at: at } : { ...detail.run };
  let steps = detail.step_runs;
  switch (event.kind) {
    case "run-start":
      run.status = "running";
      break;
    case "step-start":
      if (run.status === "pending") run.status = "running";
      steps = foldStep(detail, event, (step) => ({ ...step, status: "running", started_at: at ?? step.started_at, input: payload.input ?? {}, attempt: count(payload.attempt, 1) }));
      break;
    case "step-output":
      steps = foldStep(detail, event, (step) => (FINISHED_STEP.includes(step.status) ? step : { ...step, status: "running" }));
      break;
    case "step-finish":
      steps = foldStep(detail, event, (step) => ({ ...step, status: "success", ended_at: at ?? step.ended_at, output: payload.output }));
      break;
    case "step-failed":
      steps = foldStep(detail, event, (step) => ({ ...step, status: "failed", ended_at: at ?? step.ended_at, error: text(payload.error) ?? step.error, attempt: count(payload.attempt, step.attempt) }));
      break;
    case "suspended":
      run.status = "suspended";
      steps = foldStep(detail, event, (step) => ({ ...step, status: "suspended", suspend_payload: event.payload }));
      break;
    case "run-finish":
      run = { ...run, status: "success", ended_at: at ?? run.ended_at, output: "output" in payload ? payload.output : run.output };
      break;
    case "run-failed": {
      const error = text(payload.error) ?? run.error;
      run = { ...run, status: "failed", error, ended_at: at ?? run.ended_at };
      steps = steps.map((step) =>
        UNFINISHED_STEP.includes(step.status) ? { ...step, status: "failed", ended_at: at ?? step.ended_at, error: step.error || error } : step,
      );
      break;
    }
    case "canceled":
      run = { ...run, status: "canceled", ended_at: at ?? run.ended_at };
      break;
  }
  return { ...detail, run, step_runs: steps };
}

/** A step of a failed run that never finished is shown as failed, with the run's error. */
export function displayedStep(step: StepRun, run: Run): StepRun {
  if (run.status !== "failed" || !UNFINISHED_STEP.includes(step.status)) return step;
  return { ...step, status: "failed", error: step.error || run.error };
}

/** Events merged by `seq`: known ones are not added twice and the list stays in order. */
export function mergeRunEvents(known: RunEvent[], incoming: RunEvent[]): RunEvent[] {
  const bySeq = new Map(known.map((event) => [event.seq, event]));
  for (const event of incoming) if (!bySeq.has(event.seq)) bySeq.set(event.seq, event);
  return [...bySeq.values()].sort((a, b) => a.seq - b.seq);
}

export const highestSeq = (events: RunEvent[]): number => events.reduce((max, event) => Math.max(max, event.seq), 0);
