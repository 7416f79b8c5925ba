// Questions the screens ask of a transcript.
import type { ChatMessage, ToolEntry } from "../types";

/** Index of the last user message, or -1; the current turn is everything after it. */
export function lastUserIndex(messages: readonly ChatMessage[]): number {
  for (let i = messages.length - 1; i >= 0; i -= 1) if (messages[i].role === "user") return i;
  return -1;
}

/** The tool entries of the current turn: every assistant message after the last user message, in order. */
export function toolsSinceLastUser(messages: readonly ChatMessage[]): ToolEntry[] {
  const tools: ToolEntry[] = [];
  for (let i = lastUserIndex(messages) + 1; i < messages.length; i += 1) {
    const message = messages[i];
    if (message.role === "assistant" && message.tools) tools.push(...message.tools);
  }
  return tools;
}

/** The distinct tasks a message's tool calls touched, in order of first appearance. */
export function messageTaskIds(message: ChatMessage): string[] {
  const ids: string[] = [];
  for (const tool of message.tools ?? []) if (tool.taskId && !ids.includes(tool.taskId)) ids.push(tool.taskId);
  return ids;
}
