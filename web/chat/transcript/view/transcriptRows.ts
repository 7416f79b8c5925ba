// The transcript as the list draws it: one row per message that shows something, each knowing
// how it is drawn, on which side, whether it opens with its author, whether it is its turn's
// answer, and what its actions need. Earlier conversations come first and are read-only.
//
// A streaming turn changes the transcript many times a second, but only after the last user
// message: the rows before it are kept from the previous build and only the current turn is
// built again, so a long thread streams as cheaply as a short one.
import type { ChatMessage } from "../../types";
import { lastUserIndex } from "../selectors";
import { emptyLayoutChain, nextLayout, type Gap, type LayoutChain, type Side } from "./messageLayout";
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

/** Where a build can be picked up again: just before the last user message. */
interface Resume {
  index: number;
  rowCount: number;
  ordinal: number;
  lastTimed: ChatMessage | null;
  chain: LayoutChain;
}

interface Built {
  messages: readonly ChatMessage[];
  rows: TranscriptRow[];
  resume: Resume | null;
}

function build(messages: readonly ChatMessage[], readOnly: boolean, streaming: boolean, keyPrefix: string, from: Built | null): Built {
  const lastIndex = messages.length - 1;
  const turnFrom = lastUserIndex(messages);
  const resume = from?.resume ?? null;
  const start = resume?.index ?? 0;
  const rows = resume ? from!.rows.slice(0, resume.rowCount) : [];
  const chain = resume ? { ...resume.chain } : emptyLayoutChain();
  let ordinal = resume?.ordinal ?? 0;
  let lastTimed = resume?.lastTimed ?? null;
  let nextResume: Resume | null = null;

  const part = start === 0 ? messages : messages.slice(start);
  const answers = turnAnswerIds(part);
  // The next user message's text, for every index from `start`, filled from the end.
  const nextUserText: (string | null)[] = new Array(part.length).fill(null);
  for (let i = part.length - 2, next: string | null = null; i >= 0; i -= 1) {
    if (part[i + 1].role === "user") next = part[i + 1].content;
    nextUserText[i] = next;
  }

  for (let index = start; index <= lastIndex; index += 1) {
    const message = messages[index];
    if (index === turnFrom && !readOnly) {
      nextResume = { index, rowCount: rows.length, ordinal, lastTimed, chain: { ...chain } };
    }
    const display = messageDisplay(message, !readOnly && streaming && index === lastIndex);
    const layout = nextLayout(chain, message, display);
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
        inCurrentTurn: !readOnly && index > turnFrom,
        previousTimed: lastTimed,
        nextUserText: nextUserText[index - start],
      });
    }
    if (message.role === "user") ordinal += 1;
    if (message.createdAt > 0 && message.durationMs != null) lastTimed = message;
  }
  return { messages, rows, resume: nextResume };
}

/** The rows of a transcript built from scratch. `streaming`: the last message stays even when empty. */
export function transcriptRows(messages: readonly ChatMessage[], earlier: readonly ChatMessage[], streaming: boolean): TranscriptRow[] {
  const live = build(messages, false, streaming, "", null).rows;
  return earlier.length === 0 ? live : [...build(earlier, true, false, "earlier:", null).rows, ...live];
}

/** Whether `messages` still begins with everything `built` had up to its last user message. */
function sameSettledPart(built: Built, messages: readonly ChatMessage[]): boolean {
  const resume = built.resume;
  if (!resume || lastUserIndex(messages) !== resume.index) return false;
  for (let i = 0; i <= resume.index; i += 1) if (messages[i] !== built.messages[i]) return false;
  return true;
}

/**
 * A builder that remembers its last build: when only the current turn changed, the rows before
 * it are reused. Gives the same rows as `transcriptRows`.
 */
export function rowBuilder(): (messages: readonly ChatMessage[], earlier: readonly ChatMessage[], streaming: boolean) => TranscriptRow[] {
  let live: Built | null = null;
  let old: { earlier: readonly ChatMessage[]; rows: TranscriptRow[] } | null = null;
  return (messages, earlier, streaming) => {
    live = build(messages, false, streaming, "", live && sameSettledPart(live, messages) ? live : null);
    if (earlier.length === 0) return live.rows;
    if (old?.earlier !== earlier) old = { earlier, rows: build(earlier, true, false, "earlier:", null).rows };
    return [...old.rows, ...live.rows];
  };
}
