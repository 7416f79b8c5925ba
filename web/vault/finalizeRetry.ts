// Finalize assembles and checks the whole file on the service, which can outlast a proxy's
// time-out or overlap an earlier finalize of the same session. Those answers are waited out;
// anything else is a real failure and is raised at once.
import { RequestError } from "../platform/errors/requestError";

export const FINALIZE_IN_PROGRESS = "upload finalize in progress";
const WAITS_MS = [2_000, 4_000, 8_000];
const LATER_WAIT_MS = 10_000;
const WAIT_BUDGET_MS = 180_000;

export function finalizeWaitMs(retry: number): number {
  return WAITS_MS[retry] ?? LATER_WAIT_MS;
}

export function isRetryableFinalizeError(error: unknown): boolean {
  if (!(error instanceof RequestError)) return false;
  return error.status === 504 || error.status === 0 || (error.status === 409 && error.message === FINALIZE_IN_PROGRESS);
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export async function withFinalizeRetry<T>(finalize: () => Promise<T>, wait: (ms: number) => Promise<void> = sleep): Promise<T> {
  let waited = 0;
  for (let retry = 0; ; retry++) {
    try {
      return await finalize();
    } catch (error) {
      const next = finalizeWaitMs(retry);
      if (!isRetryableFinalizeError(error) || waited + next > WAIT_BUDGET_MS) throw error;
      waited += next;
      await wait(next);
    }
  }
}
