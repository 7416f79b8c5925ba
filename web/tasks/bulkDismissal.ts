// Dismissing several tasks at once: one act call per task, side by side. The outcome says
// which went through (what "Undo" reopens) and which did not (what stays selected), with the
// first refusal's sentence for the toast.
import { friendlyErrorMessage } from "../platform/errors/friendlyError";

export interface BulkOutcome {
  done: string[];
  failed: string[];
  firstReason: string | null;
}

export async function runForEach(ids: readonly string[], act: (id: string) => Promise<unknown>): Promise<BulkOutcome> {
  const results = await Promise.allSettled(ids.map((id) => act(id)));
  const done: string[] = [];
  const failed: string[] = [];
  let firstReason: string | null = null;
  results.forEach((result, index) => {
    if (result.status === "fulfilled") done.push(ids[index]);
    else {
      failed.push(ids[index]);
      firstReason ??= friendlyErrorMessage(result.reason, "Could not save that.");
    }
  });
  return { done, failed, firstReason };
}

const tasks = (n: number) => (n === 1 ? "1 task" : `${n} tasks`);

export const dismissQuestion = (n: number) => (n === 1 ? "Dismiss 1 task?" : `Dismiss ${n} tasks?`);
export const dismissExplanation = (n: number) =>
  n === 1 ? "It moves to Done, unfinished. Reopen brings it back." : "They move to Done, unfinished. Reopen brings one back.";
export const keepLabel = (n: number) => (n === 1 ? "Keep it" : "Keep them");
export const dismissedText = (n: number) => `Dismissed ${tasks(n)}`;
export const dismissFailedText = (outcome: BulkOutcome) => `Could not dismiss ${tasks(outcome.failed.length)}: ${outcome.firstReason}`;
export const reopenFailedText = (outcome: BulkOutcome) => `Could not reopen ${tasks(outcome.failed.length)}: ${outcome.firstReason}`;
