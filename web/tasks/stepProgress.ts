// Progress through a task's plan. Dismissed steps are off the plan; a step with steps of its
// own counts its leaf steps, so a nested plan reads as the work actually left.
import { isFinished } from "./taskText";
import type { Task } from "./types";

export const planSteps = (task: Pick<Task, "steps">): Task[] => (task.steps ?? []).filter((step) => step.state !== "dropped");

/** Leaf steps under the task, finished and in total; a task without steps counts as itself. */
export function leafProgress(task: Task): { done: number; total: number } {
  const steps = planSteps(task);
  if (steps.length === 0) return { done: task.state === "done" ? 1 : 0, total: 1 };
  return steps.reduce(
    (sum, step) => {
      const own = leafProgress(step);
      return { done: sum.done + own.done, total: sum.total + own.total };
    },
    { done: 0, total: 0 },
  );
}

export function progressText(task: Task): string {
  const steps = planSteps(task);
  if (steps.length === 0) return task.state === "done" ? "Done" : "Not done yet";
  const { done, total } = leafProgress(task);
  return `${done} of ${total} steps done`;
}

/** Open steps under the task, at every depth (what "Finish all" finishes with it). */
export const openStepCount = (task: Task): number =>
  planSteps(task).reduce((sum, step) => sum + (isFinished(step) ? 0 : 1) + openStepCount(step), 0);

export const FIRST_OPEN_SHOWN = 5;

/** What the step list shows: with more than five steps, five open ones until asked for more; finished ones apart. */
export function stepListing(task: Task, showAllOpen: boolean): { open: Task[]; hiddenOpen: number; finished: Task[] } {
  const steps = planSteps(task);
  const open = steps.filter((step) => !isFinished(step));
  const finished = steps.filter((step) => isFinished(step));
  if (steps.length <= FIRST_OPEN_SHOWN || showAllOpen) return { open, hiddenOpen: 0, finished };
  return { open: open.slice(0, FIRST_OPEN_SHOWN), hiddenOpen: Math.max(0, open.length - FIRST_OPEN_SHOWN), finished };
}

/** Whether a change finished the last open step of a job with more than one step. */
export function finishedLastStep(before: Task, after: Task): boolean {
  const b = leafProgress(before);
  const a = leafProgress(after);
  return a.total > 1 && a.done === a.total && b.done < b.total;
}
