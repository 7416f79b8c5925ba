// Numbers of a run in words: how long, what it cost, how many tokens; and which steps ran side
// by side.
import type { Run, StepRun } from "./types";

export function durationText(ms: number): string {
  if (ms < 1000) return `${Math.max(0, Math.round(ms))}ms`;
  const seconds = ms / 1000;
  if (seconds < 10) return `${seconds.toFixed(1)}s`;
  if (seconds < 60) return `${Math.floor(seconds)}s`;
  const s = Math.floor(seconds);
  if (s < 3600) return `${Math.floor(s / 60)}m ${s % 60}s`;
  if (s < 86400) return `${Math.floor(s / 3600)}h ${Math.floor((s % 3600) / 60)}m`;
  return `${Math.floor(s / 86400)}d ${Math.floor((s % 86400) / 3600)}h`;
}

export function costText(usd: number | undefined): string {
  if (!usd || !(usd > 0)) return "";
  return `~$${usd.toFixed(usd < 0.1 ? 4 : 2)}`;
}

export function tokensText(run: Pick<Run, "total_input_tokens" | "total_cached_input_tokens" | "total_output_tokens">): string {
  const total = (run.total_input_tokens ?? 0) - (run.total_cached_input_tokens ?? 0) + (run.total_output_tokens ?? 0);
  if (total <= 0) return "";
  if (total >= 1_000_000) return `${(total / 1_000_000).toFixed(1)}M tokens`;
  if (total >= 1000) return `${(total / 1000).toFixed(1)}K tokens`;
  return `${total} tokens`;
}

const ACTIVE = ["pending", "running", "waiting", "suspended"];

/**
 * Steps in their order, grouped where their run times overlap: a step that starts before the
 * latest end of the group so far joins it (a step still active never ends); a step without a
 * start time stands alone.
 */
export function groupParallelSteps(steps: StepRun[]): StepRun[][] {
  const groups: StepRun[][] = [];
  let groupEnd = -Infinity;
  for (const step of steps) {
    const start = step.started_at ? Date.parse(step.started_at) : NaN;
    if (Number.isNaN(start)) {
      groups.push([step]);
      groupEnd = -Infinity;
      continue;
    }
    const end = ACTIVE.includes(step.status) || !step.ended_at ? Infinity : Date.parse(step.ended_at);
    const current = groups.at(-1);
    if (current && start < groupEnd) {
      current.push(step);
      groupEnd = Math.max(groupEnd, end);
    } else {
      groups.push([step]);
      groupEnd = end;
    }
  }
  return groups;
}
