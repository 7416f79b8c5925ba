// Small message builders for the view's tests: only the fields a case is about need writing.
import type { ChatMessage } from "../../../types";

let counter = 0;

export function user(content: string, extra: Partial<ChatMessage> = {}): ChatMessage {
  counter += 1;
  return { id: `u${counter}`, role: "user", content, createdAt: 0, ...extra };
}

export function assistant(content: string, extra: Partial<ChatMessage> = {}): ChatMessage {
  counter += 1;
  return { id: `a${counter}`, role: "assistant", content, createdAt: 0, ...extra };
}
