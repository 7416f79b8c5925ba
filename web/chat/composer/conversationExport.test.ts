import { describe, expect, it } from "vitest";
import type { ChatMessage } from "../types";
import { conversationMarkdown, lastAssistantMessage, lastUserMessage } from "./conversationExport";

const message = (id: string, role: ChatMessage["role"], content: string): ChatMessage => ({ id, role, content, createdAt: 0 });
const thread = [
  message("u1", "user", "First question"),
  message("a1", "assistant", " First answer \n"),
  message("u2", "user", "Second question"),
  message("a2", "assistant", "Second answer"),
  message("u3", "user", "   "),
  message("a3", "assistant", ""),
];

describe("conversation commands", () => {
  it("exports every message with content under its heading", () => {
    expect(conversationMarkdown(thread)).toBe(
      "# Conversation\n\n## You\n\nFirst question\n\n## Assistant\n\nFirst answer\n\n## You\n\nSecond question\n\n## Assistant\n\nSecond answer\n",
    );
    expect(conversationMarkdown([])).toBe("# Conversation\n");
  });

  it("finds the last messages with content, and the user message's place among user messages", () => {
    expect(lastAssistantMessage(thread)?.id).toBe("a2");
    expect(lastUserMessage(thread)).toEqual({ message: thread[2], ordinal: 1 });
    expect(lastAssistantMessage([thread[0]])).toBeNull();
    expect(lastUserMessage([thread[1]])).toBeNull();
  });
});
