// The agent's to-do list for the work at hand: the items of its latest "plan.todos" call,
// wherever in the transcript that call is.
import type { ChatMessage } from "../../types";

export type ChecklistStatus = "pending" | "in_progress" | "completed";

export interface ChecklistItem {
  content: string;
  status: ChecklistStatus;
  /** How the item reads while it is being done ("Booking the flights"). */
  activeForm?: string;
}

const STATUSES = new Set<string>(["pending", "in_progress", "completed"]);

function item(raw: unknown): ChecklistItem | null {
  if (!raw || typeof raw !== "object") return null;
  const { content, status, activeForm } = raw as Record<string, unknown>;
  if (typeof content !== "string" || content.trim() === "") return null;
  const parsed: ChecklistItem = { content: content.trim(), status: typeof status === "string" && STATUSES.has(status) ? (status as ChecklistStatus) : "pending" };
  if (typeof activeForm === "string" && activeForm.trim() !== "") parsed.activeForm = activeForm.trim();
  return parsed;
}

/** The latest to-do list, or null when the agent has not written one (or wrote an empty one). */
export function latestChecklist(messages: readonly ChatMessage[]): ChecklistItem[] | null {
  for (let m = messages.length - 1; m >= 0; m -= 1) {
    const tools = messages[m].tools;
    if (!tools) continue;
    for (let t = tools.length - 1; t >= 0; t -= 1) {
      const card = tools[t].card;
      if (card?.kind !== "plan.todos") continue;
      const todos = Array.isArray(card.args.todos) ? card.args.todos.map(item).filter((entry): entry is ChecklistItem => entry !== null) : [];
      return todos.length > 0 ? todos : null;
    }
  }
  return null;
}

/** What "Hide checklist" remembers: the list stays hidden until this changes. */
export const checklistText = (items: readonly ChecklistItem[]): string =>
  items.map((entry) => `${entry.status}:${entry.content}`).join("\n");
