import { expect, test } from "vitest";
import type { ChatMessage } from "../../types";
import { turnAnswerIds } from "./turnAnswers";

function thread(kinds: string): ChatMessage[] {
  // "u" a user message, "a" a reply with text, "e" a reply without text.
  return [...kinds].map((kind, index) => ({
    id: `${kind}${index}`,
    role: kind === "u" ? "user" : "assistant",
    content: kind === "e" ? " " : "text",
    createdAt: 0,
  }));
}

test.each([
  ["one reply per turn", "uaua", ["a1", "a3"]],
  ["the last reply with text of a turn", "uaaeua", ["a2", "a5"]],
  ["a turn without text has no answer", "ueua", ["a3"]],
  ["replies before any user message are not answers", "aua", ["a2"]],
  ["a trailing user message", "uau", ["a1"]],
])("%s", (_name, kinds, expected) => {
  expect([...turnAnswerIds(thread(kinds))]).toEqual(expected);
});
