// Where each drawn message sits and whether it opens with its author: the side follows who wrote
// it, and a header appears only where the author changes, so a run of messages by one person
// reads as one block.
import type { ChatMessage, MessageAuthor } from "../../types";
import type { MessageDisplay } from "./messageDisplay";

export type Side = "left" | "right";
/** The space above a message: none first, wide on a change of author, medium on a change of role. */
export type Gap = "none" | "author" | "role" | "same";

export interface MessageLayout {
  side: Side;
  header: boolean;
  gap: Gap;
}

export function messageSide(message: ChatMessage): Side {
  if (message.author) return message.author.kind === "contact" ? "left" : "right";
  return message.role === "user" ? "right" : "left";
}

function sameAuthor(a: MessageAuthor | undefined, b: MessageAuthor | undefined): boolean {
  if (!a || !b) return a === b;
  return a.kind === b.kind && a.name === b.name;
}

/**
 * Layouts for `messages`, one per message (null for those not drawn as ordinary messages).
 * Marker rows and skipped messages are never the reference for a header and break the chain:
 * the message after them starts afresh.
 */
export function layoutMessages(messages: readonly ChatMessage[], displays: readonly MessageDisplay[]): (MessageLayout | null)[] {
  let previous: ChatMessage | null = null;
  let lastNonUser: ChatMessage | null = null;
  let lastDrawn: ChatMessage | null = null;
  return messages.map((message, index) => {
    if (displays[index] !== "message") {
      previous = null;
      lastNonUser = null;
      if (displays[index] !== "hidden" && displays[index] !== "skipped") lastDrawn = null;
      return null;
    }
    const reference = message.role === "user" ? previous : lastNonUser;
    const header = Boolean(message.author) && !(reference?.author && sameAuthor(reference.author, message.author));
    let gap: Gap = "none";
    if (lastDrawn) {
      if (!sameAuthor(lastDrawn.author, message.author)) gap = "author";
      else gap = lastDrawn.role === message.role ? "same" : "role";
    }
    previous = message;
    if (message.role !== "user") lastNonUser = message;
    lastDrawn = message;
    return { side: messageSide(message), header, gap };
  });
}
