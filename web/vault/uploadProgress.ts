// Percentages the upload shows. Preparing takes the first 10 %, the chunks the next 85 %;
// 95 % is kept until finalize, which the service may take a while to finish.
import type { UploadEntry, UploadPhase } from "./types";

export const PREPARING_HASHED = 4;
export const PREPARING_READY = 10;
export const FINALIZING = 98;
export const COMPLETE = 100;

export function chunkProgress(serviceProgressPct: number): number {
  const pct = Number.isFinite(serviceProgressPct) ? serviceProgressPct : 0;
  return Math.min(95, Math.round(10 + 0.85 * pct));
}

const COUNTED: ReadonlySet<UploadPhase> = new Set(["preparing", "uploading", "finalizing", "complete"]);

/** The queue's overall progress: the mean of the entries that are on their way or done. */
export function overallProgress(entries: readonly Pick<UploadEntry, "phase" | "progress">[]): number {
  const counted = entries.filter((entry) => COUNTED.has(entry.phase));
  if (counted.length === 0) return 0;
  return Math.round(counted.reduce((sum, entry) => sum + entry.progress, 0) / counted.length);
}
