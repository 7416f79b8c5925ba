// Completing shares the service queued for delivery. One run at a time: a run asked for
// while another is under way gets that run's answer instead of starting a second.
import { completePropagation, listPendingPropagation } from "./propagationRequests";
import type { PropagationJob } from "./types";

export const PENDING_SHARES_INTERVAL_MS = 30_000;

export interface PendingShareRun {
  completed: number;
  /** Jobs still waiting: other kinds, and those whose completion failed. */
  remaining: number;
}

export interface PendingShareCalls {
  list(): Promise<PropagationJob[]>;
  complete(jobId: string): Promise<unknown>;
}

const serviceCalls: PendingShareCalls = { list: listPendingPropagation, complete: completePropagation };

export function createPendingShareWorker(calls: PendingShareCalls = serviceCalls) {
  let running: Promise<PendingShareRun> | null = null;

  async function runOnce(): Promise<PendingShareRun> {
    const jobs = await calls.list();
    let completed = 0;
    for (const job of jobs) {
      if (job.resource_type !== "vault_item") continue;
      try {
        await calls.complete(job.id);
        completed += 1;
      } catch {
        // Left pending: the next run tries again, and the badge keeps counting it.
      }
    }
    return { completed, remaining: jobs.length - completed };
  }

  return {
    run(): Promise<PendingShareRun> {
      if (!running) {
        const run = runOnce();
        running = run;
        const release = () => {
          if (running === run) running = null;
        };
        run.then(release, release);
      }
      return running;
    },
  };
}
