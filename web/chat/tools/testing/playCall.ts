// A tool entry as the transcript builds it from a call and, optionally, its result or a stop.
import { applyTranscriptEvent, emptyTranscriptState, type TranscriptEvent } from "../../transcript/transcriptReducer";
import type { ToolEntry } from "../../types";

export type Outcome = { success: true; output?: unknown; itemId?: string } | { success: false; reason: string; output?: unknown } | "stopped";

export function playCall(name: string, args: Record<string, unknown>, outcome?: Outcome, detail?: string): ToolEntry {
  const events: TranscriptEvent[] = [{ type: "toolCall", call: { name, args, detail, callId: "c1" }, id: `t-${name}`, messageId: "m1", now: 1 }];
  if (outcome === "stopped") events.push({ type: "stopping" }, { type: "turnComplete", id: "x", now: 2 });
  else if (outcome) {
    const { success, output } = outcome;
    events.push({
      type: "toolResult",
      result: { name, callId: "c1", success, output, ...(outcome.success ? (outcome.itemId ? { itemId: outcome.itemId } : {}) : { reason: outcome.reason }) },
    });
  }
  return events.reduce(applyTranscriptEvent, emptyTranscriptState()).messages[0].tools![0];
}

export const ok = (output?: unknown): Outcome => ({ success: true, output });
export const failed = (reason: string, output?: unknown): Outcome => ({ success: false, reason, output });
