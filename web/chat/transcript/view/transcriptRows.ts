// The transcript as the list draws it: one row per message that shows something, each knowing
// how it is drawn, on which side, whether it opens with its author, whether it is its turn's
// answer, and what its actions need. Earlier conversations come first and are read-only.
import type { ChatMessage } from "../../types";
import { lastUserIndex } from "../selectors";
import { layoutMessages, type Gap, type Side } from "./messageLayout";
import { messageDisplay, type MessageDisplay } from "./messageDisplay";
import { turnAnswerIds } from "./turnAnswers";

export interface TranscriptRow {
  key: string;
  message: ChatMessage;
  display: Exclude<MessageDisplay, "hidden" | "skipped">;
  side: Side;
  header: boolean;
  gap: Gap;
  /** The last assistant message with text of its turn: it carries the reply footer. */
  answer: boolean;
  /** How many user messages of the live thread come before this one (where an edit cuts). */
  ordinal: number;
  /** An earlier conversation: drawn without actions or interaction. */
  readOnly: boolean;
  /** The last message of the live thread. */
  last: boolean;
  /** After the live thread's last user message: its questions may still wait for an answer. */
  inCurrentTurn: boolean;
  /** The nearest earlier message with a known start and length, for the time tooltip. */
  previousTimed: ChatMessage | null;
  /** The text of the next user message: where the answers to this message's questions are. */
  nextUserText: string | null;
}

function rowsOf(messages: readonly ChatMessage[], readOnly: boolean, streaming: boolean, keyPrefix: string): TranscriptRow[] {
  const lastIndex = messages.length - 1;
  const displays = messages.map((message, index) => messageDisplay(message, !readOnly && streaming && index === lastIndex));
  const layouts = layoutMessages(messages, displays);
  const answers = turnAnswerIds(messages);
  const currentTurnFrom = lastUserIndex(messages) + 1;

  // The next user message's text, for every index, filled from the end in one pass.
  const nextUserText: (string | null)[] = new Array(messages.length).fill(null);
  for (let i = lastIndex - 1, next: string | null = null; i >= 0; i -= 1) {
    if (messages[i + 1].role === "user") next = messages[i + 1].content;
    nextUserText[i] = next;
  }

  const rows: TranscriptRow[] = [];
  let ordinal = 0;
  let lastTimed: ChatMessage | null = null;
  messages.forEach((message, index) => {
    const display = displays[index];
    const layout = layouts[index];
    if (display !== "hidden" && display !== "skipped") {
      rows.push({
        key: `${keyPrefix}${message.id}`,
        message,
        display,
        side: layout?.side ?? "left",
        header: layout?.header ?? false,
        gap: layout?.gap ?? "none",
        answer: answers.has(message.id),
        ordinal,
        readOnly,
        last: !readOnly && index === lastIndex,
        inCurrentTurn: !readOnly && index >= currentTurnFrom,
        previousTimed: lastTimed,
        nextUserText: nextUserText[index],
      });
    }
    if (message.role === "user") ordinal += 1;
    if (message.createdAt > 0 && message.durationMs != null) lastTimed = message;
  });
  return rows;
}

/** `streaming`: a reply is streaming into the live thread, so its last message stays even when empty. */
export function transcriptRows(
  messages: readonly ChatMessage[],
  earlier: readonly ChatMessage[],
  streaming: boolean,
): TranscriptRow[] {
  if (earlier.length === 0) return rowsOf(messages, false, streaming, "");
  return [...rowsOf(earlier, true, false, "earlier:"), ...rowsOf(messages, false, streaming, "")];
}
