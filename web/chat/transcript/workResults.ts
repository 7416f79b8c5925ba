// The Vault items the agent wrote or opened during the current turn, in the order its tools
// reported them, leaving out what the user attached to the message that started the turn:
// those the user already has in front of them.
import type { ChatMessage } from "../types";
import { lastUserIndex, toolsSinceLastUser } from "./selectors";

export interface WorkResult {
  itemId: string;
  /** "wrote": the agent made or changed the item; "opened": it only looked at it. */
  how: "wrote" | "opened";
}

export function turnWorkResults(messages: readonly ChatMessage[]): WorkResult[] {
  const last = lastUserIndex(messages);
  const attached = new Set((last >= 0 ? messages[last].attachments ?? [] : []).map((item) => item.itemId));
  const results: WorkResult[] = [];
  for (const tool of toolsSinceLastUser(messages)) {
    if (tool.artifactItemId && !attached.has(tool.artifactItemId)) results.push({ itemId: tool.artifactItemId, how: "wrote" });
    if (tool.openedItemId && !attached.has(tool.openedItemId)) results.push({ itemId: tool.openedItemId, how: "opened" });
  }
  return results;
}
