// The answer of a turn: for each user message, the last assistant message with text before the
// next user message. Only answers carry the reply footer and may be shortened to a summary.
import type { ChatMessage } from "../../types";

const NOT_BLANK = /\S/;

export function turnAnswerIds(messages: readonly ChatMessage[]): Set<string> {
  const answers = new Set<string>();
  let candidate: string | null = null;
  let afterUser = false;
  const close = () => {
    if (afterUser && candidate) answers.add(candidate);
    candidate = null;
  };
  for (const message of messages) {
    if (message.role === "user") {
      close();
      afterUser = true;
    } else if (NOT_BLANK.test(message.content)) {
      candidate = message.id;
    }
  }
  close();
  return answers;
}
