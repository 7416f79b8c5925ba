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

/** What the layout of the next message depends on: the messages drawn before it. */
export interface LayoutChain {
  previous: ChatMessage | null;
  lastNonUser: ChatMessage | null;
  lastDrawn: ChatMessage | null;
}

export const emptyLayoutChain = (): LayoutChain => ({ previous: null, lastNonUser: null, lastDrawn: null });

/**
 * The layout of the next message (null when it is not drawn as an ordinary message); `chain`
 * moves on past it. Marker rows and skipped messages are never the reference for a header and
 * break the chain: the message after them starts afresh.
 */
export function nextLayout(chain: LayoutChain, message: ChatMessage, display: MessageDisplay): MessageLayout | null {
  if (display !== "message") {
    chain.previous = null;
    chain.lastNonUser = null;
    if (display !== "hidden" && display !== "skipped") chain.lastDrawn = null;
    return null;
  }
  const reference = message.role === "user" ? chain.previous : chain.lastNonUser;
  const header = Boolean(message.author) && !(reference?.author && sameAuthor(reference.author, message.author));
  let gap: Gap = "none";
  if (chain.lastDrawn) {
    if (!sameAuthor(chain.lastDrawn.author, message.author)) gap = "author";
    else gap = chain.lastDrawn.role === message.role ? "same" : "role";
  }
  chain.previous = message;
  if (message.role !== "user") chain.lastNonUser = message;
  chain.lastDrawn = message;
  return { side: messageSide(message), header, gap };
}

/** Layouts for `messages`, one per message. */
export function layoutMessages(messages: readonly ChatMessage[], displays: readonly MessageDisplay[]): (MessageLayout | null)[] {
  const chain = emptyLayoutChain();
  return messages.map((message, index) => nextLayout(chain, message, displays[index]));
}
