// The words for run and step statuses.
import type { RunStatus, StepStatus } from "./types";

export const RUN_STATUS_LABELS: Record<RunStatus, string> = {
  pending: "Queued",
  running: "Running",
  waiting: "Waiting",
  suspended: "Needs input",
  success: "Succeeded",
  failed: "Failed",
  canceled: "Canceled",
};

export const STEP_STATUS_LABELS: Record<StepStatus, string> = {
  pending: "Pending",
  running: "Running",
  waiting: "Waiting",
  suspended: "Paused",
  success: "Completed",
  failed: "Failed",
  skipped: "Skipped",
};

/** Step ids like "agent2" read "Agent step 2"; others show "_" as spaces. */
export function stepDisplayName(stepId: string, labels?: Record<string, string>): string {
  const label = labels?.[stepId];
  if (label) return label;
  const match = /^(agent|tool)(\d*)$/.exec(stepId);
  if (match) return `${match[1] === "agent" ? "Agent" : "Tool"} step ${match[2] || "1"}`;
  return stepId.replace(/_/g, " ");
}
