// What the "copy", "retry" and "export" commands read from the transcript.
import type { ChatMessage } from "../types";

const hasContent = (message: ChatMessage) => message.content.trim() !== "";

export function lastAssistantMessage(messages: readonly ChatMessage[]): ChatMessage | null {
  return messages.findLast((message) => message.role === "assistant" && hasContent(message)) ?? null;
}

/** The last user message with content, and how many user messages come before it. */
export function lastUserMessage(messages: readonly ChatMessage[]): { message: ChatMessage; ordinal: number } | null {
  let ordinal = -1;
  let found: ChatMessage | null = null;
  let foundOrdinal = -1;
  for (const message of messages) {
    if (message.role !== "user") continue;
    ordinal += 1;
    if (hasContent(message)) {
      found = message;
      foundOrdinal = ordinal;
    }
  }
  return found ? { message: found, ordinal: foundOrdinal } : null;
}

export const EXPORT_FILE_NAME = "conversation.md";

export function conversationMarkdown(messages: readonly ChatMessage[]): string {
  const blocks = ["# Conversation"];
  for (const message of messages) {
    if (!hasContent(message)) continue;
    blocks.push(message.role === "user" ? "## You" : "## Assistant", message.content.trim());
  }
  return `${blocks.join("\n\n")}\n`;
}
