// How the tool calls of one message are laid out. Calls about a workflow run become job groups;
// the rest fall into batches (calls that ran together). The batch a live message is on now is
// the current one; earlier batches that finished fold into one summary line, which opens when
// anything behind it has something to show.
import type { ToolEntry } from "../types";
import { toolBaseName } from "./toolName";
import { fieldsOf, readOutput, textOf } from "./toolOutput";
import { toolLabel, type LabelOptions } from "./toolLabel";

/** Consecutive calls about one workflow run's job. */
export interface JobGroup {
  /** What ties the calls together; undefined for a call that stands alone. */
  job?: string;
  entries: ToolEntry[];
}

export interface ToolContextLayout {
  jobs: JobGroup[];
  /** Finished calls of earlier batches, behind the summary line. */
  folded: ToolEntry[];
  /** The summary line's text ("Searched the web ×2 · Read Gmail · +1 more"). */
  summary: string;
  /** Of the folded calls, those with something to show; the line opens only when there are any. */
  revealable: ToolEntry[];
  /** Calls of earlier batches still in play. */
  earlier: ToolEntry[];
  /** The batch the live message is on now (empty for a settled message). */
  current: ToolEntry[];
}

const isJobCall = (entry: ToolEntry): boolean =>
  toolBaseName(entry.name) === "workflow_run" &&
  entry.status !== "stopped" &&
  (entry.runId !== undefined || entry.action === "start" || entry.action === "get");

/** The job a workflow-run call is about: its `workflow_id`, the workflow its output names, else its run's label. */
export function jobOf(entry: ToolEntry): string | undefined {
  const fromArgs = textOf(entry.card?.args.workflow_id);
  if (fromArgs) return fromArgs;
  if (entry.card?.output) {
    const reply = fieldsOf(readOutput(entry.card.output).json);
    const named = textOf(reply?.workflow_id) ?? textOf(fieldsOf(reply?.workflow)?.id) ?? textOf(reply?.workflow_name);
    if (named) return named;
  }
  return entry.run?.label;
}

function jobGroups(calls: readonly ToolEntry[]): JobGroup[] {
  const groups: JobGroup[] = [];
  for (const entry of calls) {
    const job = jobOf(entry);
    const last = groups[groups.length - 1];
    const follows = last !== undefined;
    if (job !== undefined && follows && last.job === job) last.entries.push(entry);
    // A call that says nothing about its job and has no card of its own, once it is over, stands
    // alone; while it runs (or when it has a card) it belongs with the call before it.
    else if (job === undefined && follows && (entry.status === "running" || entry.card !== undefined)) last.entries.push(entry);
    else groups.push(job === undefined ? { entries: [entry] } : { job, entries: [entry] });
  }
  return groups;
}

/** Whether a folded call has anything to show besides its label. */
export function hasContent(entry: ToolEntry): boolean {
  if (entry.card || entry.run || entry.artifactItemId || (entry.subagents?.length ?? 0) > 0) return true;
  const kind = entry.preview?.kind;
  return kind === "files" || kind === "email" || kind === "event" || kind === "link";
}

// Entries never change in place (an update replaces the entry), so a label once read holds for
// the entry; a long turn then reads each finished call's label once rather than on every event.
const labelCache = { plain: new WeakMap<ToolEntry, string>(), onboarding: new WeakMap<ToolEntry, string>() };

function cachedLabel(entry: ToolEntry, options: LabelOptions): string {
  const cache = options.onboarding ? labelCache.onboarding : labelCache.plain;
  let label = cache.get(entry);
  if (label === undefined) {
    label = toolLabel(entry, options);
    cache.set(entry, label);
  }
  return label;
}

/** "Searched the web ×2 · Read Gmail · +1 more": labels counted, the first two named. */
export function foldedSummary(folded: readonly ToolEntry[], options: LabelOptions = {}): string {
  const counts = new Map<string, number>();
  for (const entry of folded) {
    const label = cachedLabel(entry, options);
    counts.set(label, (counts.get(label) ?? 0) + 1);
  }
  const parts = [...counts].map(([label, n]) => (n > 1 ? `${label} ×${n}` : label));
  const named = parts.slice(0, 2).join(" · ");
  return parts.length > 2 ? `${named} · +${parts.length - 2} more` : named;
}

// Set-up calls a new user has no reason to watch during onboarding.
const HIDDEN_WHILE_ONBOARDING = new Set(["execute_code", "skillbook", "workflow"]);

/** Whether a call is shown at all (set-up calls are not, during onboarding). */
export const isListed = (entry: ToolEntry, options: LabelOptions): boolean =>
  !(options.onboarding && HIDDEN_WHILE_ONBOARDING.has(toolBaseName(entry.name)));

export interface ContextOptions extends LabelOptions {
  /** Holds an earlier batch as the current one a moment longer; calls after it wait their turn. */
  shownBatch?: number;
}

/** `live`: the message a turn is still writing, whose last batch is the current one. */
export function toolContext(tools: readonly ToolEntry[], live: boolean, options: ContextOptions = {}): ToolContextLayout {
  const { shownBatch } = options;
  // The to-do list has a panel of its own.
  const entries = tools.filter((entry) => entry.card?.kind !== "plan.todos" && isListed(entry, options));
  const rest: ToolEntry[] = [];
  // Job calls are consecutive only when nothing else came between them.
  const runs: ToolEntry[][] = [];
  let inJobs = false;
  for (const entry of entries) {
    if (isJobCall(entry)) {
      if (!inJobs) runs.push([]);
      runs[runs.length - 1].push(entry);
      inJobs = true;
    } else {
      rest.push(entry);
      inJobs = false;
    }
  }
  const jobs = runs.flatMap(jobGroups);

  let currentTo = rest.length;
  if (live && shownBatch !== undefined) {
    const at = rest.findIndex((entry) => entry.batch === shownBatch);
    if (at !== -1) {
      currentTo = at;
      while (currentTo < rest.length && rest[currentTo].batch === shownBatch) currentTo += 1;
    }
  }
  let currentFrom = currentTo;
  if (live && currentTo > 0) {
    const batch = rest[currentTo - 1].batch;
    while (currentFrom > 0 && rest[currentFrom - 1].batch === batch) currentFrom -= 1;
  }
  const folded: ToolEntry[] = [];
  const earlier: ToolEntry[] = [];
  rest.slice(0, currentFrom).forEach((entry) => (entry.status === "running" ? earlier : folded).push(entry));
  return {
    jobs,
    folded,
    summary: foldedSummary(folded, options),
    revealable: folded.filter(hasContent),
    earlier,
    current: rest.slice(currentFrom, currentTo),
  };
}

export type RowGroup = { kind: "single"; entry: ToolEntry } | { kind: "plain"; entries: ToolEntry[] };

/** Verbose rows: several calls of one batch without cards, one after another, draw as one indented group. */
export function rowGroups(entries: readonly ToolEntry[]): RowGroup[] {
  const groups: RowGroup[] = [];
  for (const entry of entries) {
    const last = groups[groups.length - 1];
    if (!entry.card && last?.kind === "plain" && last.entries[0].batch === entry.batch) last.entries.push(entry);
    else if (!entry.card && last?.kind === "single" && !last.entry.card && last.entry.batch === entry.batch) {
      groups[groups.length - 1] = { kind: "plain", entries: [last.entry, entry] };
    } else groups.push({ kind: "single", entry });
  }
  return groups;
}
