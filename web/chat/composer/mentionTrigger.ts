// The "@" reference picker's trigger: where the "@" the user is typing starts, what follows
// it, and how the text reads once a contact or item is picked.

export interface MentionTrigger {
  /** Index of the "@" in the input. */
  start: number;
  /** Caret position (end of the query). */
  end: number;
  query: string;
}

const TRAILING_MENTION = /(?:^|\s)@([^\s@]*)$/;

/** The open mention before the caret, or null when the caret is not inside one. */
export function mentionAt(input: string, caret: number): MentionTrigger | null {
  const before = input.slice(0, caret);
  const match = TRAILING_MENTION.exec(before);
  if (!match) return null;
  const query = match[1];
  return { start: caret - query.length - 1, end: caret, query };
}

/** Replaces "@" + query with `replacement`; returns the text and where the caret goes. */
export function replaceMention(input: string, trigger: MentionTrigger, replacement: string): { text: string; caret: number } {
  const text = input.slice(0, trigger.start) + replacement + input.slice(trigger.end);
  return { text, caret: trigger.start + replacement.length };
}

export interface ContactLike {
  display_name?: string | null;
  name?: string | null;
  primary_email?: string | null;
  email?: string | null;
}

/** The contact as the picker lists it: its name, else its address. */
export function mentionName(contact: ContactLike): string {
  const name = (contact.display_name ?? contact.name ?? "").trim();
  const email = (contact.primary_email ?? contact.email ?? "").trim();
  return name || email || "contact";
}

/** How a picked contact is written into the message. */
export function contactMention(contact: ContactLike): string {
  return `@${mentionName(contact)} `;
}

/** "@" added for "Reference one of your files", with a space before it when needed. */
export function withMentionStarted(input: string): string {
  return input === "" || /\s$/.test(input) ? `${input}@` : `${input} @`;
}

export function itemKindName(kind: string): string {
  if (kind === "note") return "Note";
  if (kind === "file") return "File";
  return kind;
}

export function pickerEmptyText(query: string): string {
  return query ? `No people or saved files match “${query}”.` : "No matches yet.";
}
