// What the chat says while the service starts the agent (status "waiting").
import type { ChatStatus } from "./types";

export const WAITING_TITLE = "Starting…";
export const WAITING_PLACEHOLDER = "Agent starting up…";
export const WAITING_ROW = "Agent starting up";
/** How long "waiting" must last before the transcript shows the starting row. */
export const WAITING_ROW_DELAY_MS = 2_000;

/** The conversation header: "Starting…" while waiting, the thread's own title otherwise. */
export function conversationTitle(status: ChatStatus, title: string): string {
  return status === "waiting" ? WAITING_TITLE : title;
}
