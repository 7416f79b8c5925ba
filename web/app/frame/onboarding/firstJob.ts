// Onboarding's "first job": the first run of one of the user's own workflows that succeeded.
// The detail line tells what the job did (the values its workflow declares for its history)
// and when it runs next.
import type { WorkflowSummary } from "../navQueries";

export interface RunSummaryEntry {
  key?: string;
  label?: string | null;
  value?: unknown;
}

export interface WorkflowRun {
  id: string;
  status: string;
  run_summary?: RunSummaryEntry[] | null;
}

export interface FirstJob {
  headline: string;
  detail: string;
  workflowId: string;
  runId: string;
}

export const FIRST_JOB_HEADLINE = "Your first job is done";

/** Workflows the user made (or may change); the service's own are not their first job. */
export function isOwnEditable(workflow: WorkflowSummary): boolean {
  return workflow.editable === true && workflow.is_system !== true;
}

function valueText(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (typeof value === "object") return JSON.stringify(value);
  return String(value).trim();
}

export function firstJobDetail(run: WorkflowRun, workflow: WorkflowSummary): string {
  const summary = (run.run_summary ?? [])
    .map((entry) => ({ label: (entry.label ?? "").trim(), value: valueText(entry.value) }))
    .filter((entry) => entry.value !== "")
    .map((entry) => (entry.label ? `${entry.label} ${entry.value}` : entry.value))
    .join(" · ");
  const nextRun = workflow.next_run?.label?.trim();
  return [summary, nextRun ? `Next run: ${nextRun}` : ""].filter(Boolean).join(". ");
}

/** The first listed workflow with a successful run among its recent runs, and that run. */
export function pickFirstJob(workflows: WorkflowSummary[], runsOf: (workflowId: string) => WorkflowRun[]): FirstJob | null {
  for (const workflow of workflows) {
    if (!isOwnEditable(workflow)) continue;
    const run = runsOf(workflow.id).find((candidate) => candidate.status === "success");
    if (run) return { headline: FIRST_JOB_HEADLINE, detail: firstJobDetail(run, workflow), workflowId: workflow.id, runId: run.id };
  }
  return null;
}
