// What a user message says on the wire: the block that hands the agent the Vault items the
// user attached, then the text, with any context prefix before both. History reading parses
// the same block back into attachments, so the two must stay in step.
import type { VaultReference } from "./types";

export function attachmentBlock(references: readonly VaultReference[]): string {
  const lines = references.map((ref) => `- item_id=${ref.itemId} name=${ref.name} kind=${ref.kind}`);
  return [
    "[System: User attached vault items. Fetch each with the vault tool (action=fetch_content) before answering.",
    ...lines,
    "Labeling may still be in progress; tags can be read later via the vault tool (action=search).]",
  ].join("\n");
}

/** The text with the attachment block before it (the block alone when the text is empty). */
export function contentWithReferences(text: string, references: readonly VaultReference[] = []): string {
  if (references.length === 0) return text;
  const block = attachmentBlock(references);
  return text === "" ? block : `${block}\n\n${text}`;
}

export function withPrefix(prefix: string, content: string): string {
  return prefix === "" ? content : `${prefix}\n\n${content}`;
}
