// How each message of a transcript is drawn, decided in a fixed order: the markers first, then
// empty replies, then the ordinary message on its side.
import type { ChatMessage } from "../../types";
import { isCompactRequest, isCompactedSummary, isConnectedConfirmation, isSelfStarted } from "./markers";

export type MessageDisplay = "compacted" | "hidden" | "selfStarted" | "summary" | "skipped" | "message";

const NOT_BLANK = /\S/;

function hasSomethingToShow(message: ChatMessage): boolean {
  return (
    NOT_BLANK.test(message.content) ||
    NOT_BLANK.test(message.reasoning ?? "") ||
    (message.tools?.length ?? 0) > 0 ||
    (message.asks?.length ?? 0) > 0 ||
    (message.connects?.length ?? 0) > 0 ||
    (message.sources?.length ?? 0) > 0
  );
}

/**
 * `liveLast`: this is the last message and a reply is being produced, so an empty reply stays
 * to hold the place the text is about to stream into.
 */
export function messageDisplay(message: ChatMessage, liveLast: boolean): MessageDisplay {
  if (isCompactRequest(message)) return "compacted";
  if (isConnectedConfirmation(message)) return "hidden";
  if (isSelfStarted(message)) return "selfStarted";
  if (isCompactedSummary(message)) return "summary";
  if (message.role === "assistant" && !hasSomethingToShow(message) && !liveLast) return "skipped";
  return "message";
}
