// Texts the service and the client write into a conversation that the transcript draws as
// something other than a plain message.
import type { ChatMessage } from "../../types";
import { SELF_STARTED_MARKER } from "../transcriptReducer";

/** The whole of the user message that asks for a compaction. */
export const COMPACT_REQUEST = "Compact this conversation.";
/** How the service begins the message that replaces a compacted conversation. */
export const COMPACTED_PREFIX = "Here is the conversation so far, compacted:";
/** The client sends this after the user connects an account the agent asked for. */
const CONNECTED_CONFIRMATION = /^I've connected my [^\n]+\.$/;

const hasAttachments = (message: ChatMessage) => (message.attachments?.length ?? 0) > 0;

export function isCompactRequest(message: ChatMessage): boolean {
  return message.role === "user" && !hasAttachments(message) && message.content === COMPACT_REQUEST;
}

export function isConnectedConfirmation(message: ChatMessage): boolean {
  return message.role === "user" && !hasAttachments(message) && CONNECTED_CONFIRMATION.test(message.content);
}

export function isSelfStarted(message: ChatMessage): boolean {
  return message.role === "assistant" && message.content.startsWith(SELF_STARTED_MARKER);
}

export function isCompactedSummary(message: ChatMessage): boolean {
  return message.role === "assistant" && message.content.startsWith(COMPACTED_PREFIX);
}

/** The reason on the marker's line (the rest of the first line) and the text after that line. */
export function selfStartedParts(content: string): { reason: string; body: string } {
  const rest = content.slice(SELF_STARTED_MARKER.length);
  const newline = rest.indexOf("\n");
  if (newline < 0) return { reason: rest.trim(), body: "" };
  return { reason: rest.slice(0, newline).trim(), body: rest.slice(newline + 1).trim() };
}

export function compactedSummaryBody(content: string): string {
  return content.slice(COMPACTED_PREFIX.length).trim();
}
