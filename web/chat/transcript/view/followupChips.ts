// Which follow-up suggestions are offered: the live ones of the turn that just ended, else those
// stored with the last reply, and only while the agent waits for the user.
import type { ChatMessage } from "../../types";

export function followupChips(messages: readonly ChatMessage[], live: readonly string[], pendingTurn: boolean): readonly string[] {
  const last = messages.at(-1);
  if (pendingTurn || last?.role !== "assistant") return [];
  return live.length > 0 ? live : (last.followups ?? []);
}
