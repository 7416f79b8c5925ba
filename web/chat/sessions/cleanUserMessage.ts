// A stored user message carries more than the user typed: the envelope a channel message came
// in, the Vault context the client put before it, and the system block that hands the agent the
// attached items. Cleaning takes those back off, turning the attachment block into attachments,
// so the transcript shows what the user wrote and what they attached.
import type { VaultReference } from "../types";

export interface CleanedUserMessage {
  text: string;
  attachments: VaultReference[];
}

// "From: …", then the body between the inbound tags, with nothing but white space after.
const INBOUND_ENVELOPE = /(?:^|\n)From: [^\n]*\n<inbound_message>\n(?:([\s\S]*)\n)?<\/inbound_message>\s*$/;
const VAULT_CONTEXT_START = "[Velto vault context";
const USER_MESSAGE_LINE = /\n\[User message\](?:\r?\n|$)/;
const SYSTEM_BLOCK_START = "[System: ";
const ATTACHMENT_LINE = /^- item_id=(\S+) name=(.*) kind=(\S+)$/;

function withoutInboundEnvelope(content: string): string {
  const match = INBOUND_ENVELOPE.exec(content);
  return match ? (match[1] ?? "") : content;
}

function withoutVaultContext(content: string): string {
  if (!content.startsWith(VAULT_CONTEXT_START)) return content;
  const end = USER_MESSAGE_LINE.exec(content);
  return end ? content.slice(end.index + end[0].length) : content;
}

/** The leading run of "[System: …]" blocks, each followed by one or two line breaks. */
function systemBlockRun(content: string): { blocks: string[]; rest: string } {
  const blocks: string[] = [];
  let rest = content;
  while (rest.startsWith(SYSTEM_BLOCK_START)) {
    const close = blockEnd(rest);
    if (close === -1) break;
    const after = rest.slice(close + 1);
    const breaks = /^(?:\r?\n){1,2}/.exec(after);
    // A block must be followed by a line break, or end the message.
    if (!breaks && after !== "") break;
    blocks.push(rest.slice(0, close + 1));
    rest = after.slice(breaks ? breaks[0].length : 0);
  }
  return { blocks, rest };
}

/** The "]" that closes the block: the first one ending a line (or the text). */
function blockEnd(text: string): number {
  let from = 0;
  for (;;) {
    const index = text.indexOf("]", from);
    if (index === -1) return -1;
    const next = text[index + 1];
    if (next === undefined || next === "\n" || next === "\r") return index;
    from = index + 1;
  }
}

function attachmentsIn(blocks: readonly string[]): VaultReference[] {
  const attachments: VaultReference[] = [];
  for (const block of blocks) {
    for (const line of block.split("\n")) {
      const match = ATTACHMENT_LINE.exec(line.trim());
      if (match) attachments.push({ itemId: match[1]!, name: match[2]!, kind: match[3]! });
    }
  }
  return attachments;
}

export function cleanUserMessage(content: string): CleanedUserMessage {
  const body = withoutVaultContext(withoutInboundEnvelope(content));
  const { blocks, rest } = systemBlockRun(body);
  return { text: withoutVaultContext(rest).trim(), attachments: attachmentsIn(blocks) };
}
