// How the tool calls of one message are laid out: the calls still in play are drawn as rows,
// and the earlier finished ones fold into one line that counts what was done.
import type { ToolEntry } from "../types";
import { toolLabel } from "./toolLabel";

export interface ToolSteps {
  /** Finished calls of earlier batches, behind the summary line. */
  folded: ToolEntry[];
  /** Calls drawn as rows: running ones, and the current batch of the live message. */
  shown: ToolEntry[];
}

/** `live`: the message a turn is still writing, whose last batch is the current one. */
export function toolSteps(tools: readonly ToolEntry[], live: boolean): ToolSteps {
  // The live message's last run of calls with one batch number is the step happening now.
  let currentFrom = tools.length;
  if (live && tools.length > 0) {
    const batch = tools[tools.length - 1].batch;
    while (currentFrom > 0 && tools[currentFrom - 1].batch === batch) currentFrom -= 1;
  }
  const folded: ToolEntry[] = [];
  const shown: ToolEntry[] = [];
  tools.forEach((entry, index) => {
    // The to-do list has a panel of its own.
    if (entry.card?.kind === "plan.todos") return;
    if (index >= currentFrom || entry.status === "running") shown.push(entry);
    else folded.push(entry);
  });
  return { folded, shown };
}

/** "Searched the web ×2 · Read Gmail · +1 more": labels counted, the first two named. */
export function foldedSummary(folded: readonly ToolEntry[]): string {
  const counts = new Map<string, number>();
  for (const entry of folded) {
    const label = toolLabel(entry);
    counts.set(label, (counts.get(label) ?? 0) + 1);
  }
  const parts = [...counts].map(([label, n]) => (n > 1 ? `${label} ×${n}` : label));
  const named = parts.slice(0, 2).join(" · ");
  return parts.length > 2 ? `${named} · +${parts.length - 2} more` : named;
}
