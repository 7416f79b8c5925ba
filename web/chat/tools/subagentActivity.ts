// What a subagent's row says about it: a heading with its role, what it is doing, how long it
// has run and how much it wrote, and, once it finished, what it did, read from its own
// transcript.
import type { ChatMessage, SubagentEntry } from "../types";
import { toolBaseName } from "./toolName";

export const SUBAGENT_WORDS: Record<SubagentEntry["status"], string> = {
  running: "working",
  done: "done",
  failed: "could not finish",
  cancelled: "stopped",
};

/** "researcher · web_search · 14s · 320 out". */
export function subagentHeading(subagent: SubagentEntry, elapsed: string): string {
  const doing = subagent.currentTool ? toolBaseName(subagent.currentTool) : SUBAGENT_WORDS[subagent.status];
  const parts = [subagent.role, doing, elapsed];
  if (subagent.outputTokens !== undefined) parts.push(`${subagent.outputTokens} out`);
  return parts.filter((part) => part !== "").join(" · ");
}

export interface ActivityStep {
  /** "web_search ×2 · recall". */
  tools: string;
  text: string;
}

/** Each message of the subagent's own that is not the task it was given, with its tools counted. */
export function activitySteps(messages: readonly ChatMessage[]): ActivityStep[] {
  return messages
    .filter((message) => message.role !== "user")
    .map((message) => {
      const counts = new Map<string, number>();
      for (const tool of message.tools ?? []) {
        const name = toolBaseName(tool.name);
        counts.set(name, (counts.get(name) ?? 0) + 1);
      }
      const tools = [...counts].map(([name, n]) => (n > 1 ? `${name} ×${n}` : name)).join(" · ");
      return { tools, text: message.content.trim() };
    })
    .filter((step) => step.tools !== "" || step.text !== "");
}
