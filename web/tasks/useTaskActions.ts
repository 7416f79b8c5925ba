// The task view's actions, each one act call on the job with its toast: finishing offers
// "Undo" for 6 s, finishing the last of several steps says "All done", and a refused action
// says why before anything is sent.
import { reportError } from "../platform/errors/reportError";
import { playHaptic } from "../ui/haptics";
import { finishedLastStep } from "./stepProgress";
import { useTaskAct } from "./taskHooks";
import { toastDone } from "./taskToasts";
import { refusal, taskTitle } from "./taskText";
import type { Task } from "./types";

export function useTaskActions(job: Task) {
  const { act, pending } = useTaskAct();

  const run = async (target: Task, action: string, fields: Record<string, unknown> = {}): Promise<Task | null> => {
    const refused = refusal(target, action);
    if (refused) {
      playHaptic("fail");
      reportError(new Error(refused), { fallback: refused });
      return null;
    }
    try {
      return await act({ id: job.id, action, fields: { task: target.id, ...fields } });
    } catch {
      // The act hook has told the user already.
      return null;
    }
  };

  const reopen = async (target: Task) => {
    if (await run(target, "reopen")) toastDone(`Reopened: ${taskTitle(target)}`);
  };

  return {
    pending,
    run,
    reopen,
    markDone: async (target: Task) => {
      const isStep = target.id !== job.id;
      const after = await run(target, isStep ? "mark_step_done" : "mark_task_done");
      if (!after) return;
      if (isStep && finishedLastStep(job, after)) {
        playHaptic("done");
        toastDone(`All done: ${taskTitle(job)}`);
      } else toastDone(`Done: ${taskTitle(target)}`, () => void reopen(target));
    },
    finishWithSteps: async () => {
      if (await run(job, "finish_with_steps")) toastDone(`Done: ${taskTitle(job)}`, () => void reopen(job));
    },
    dismiss: async (target: Task, reason: string) => {
      const body = reason.trim();
      if (await run(target, "dismiss", body ? { body } : {})) toastDone(`Dismissed: ${taskTitle(target)}`);
    },
  };
}

export type TaskActions = ReturnType<typeof useTaskActions>;
