// A complete reply as the list of things drawn in order: Markdown, the Vault items its download
// links point at, and tiles for the files the agent produced.
import { replaceOutsideCode } from "./codeFences";
import { DELIVERABLE_PATH, deliverableMatches } from "./deliverableLinks";
import { repairLinks } from "./linkRepair";
import { paragraphs } from "./markdownBlocks";
import { VAULT_DOWNLOAD_LINK, VAULT_DOWNLOAD_MARKER, vaultItemIdOf } from "./vaultDownloadLinks";

export type ReplySegment =
  | { kind: "markdown"; content: string }
  | { kind: "vault"; itemId: string }
  | { kind: "deliverable"; url: string; label: string };

/** One paragraph with its Vault download links replaced, and the item ids they named. */
function replaceVaultLinks(paragraph: string): { text: string; itemIds: string[] } {
  const itemIds: string[] = [];
  const text = replaceOutsideCode(paragraph, VAULT_DOWNLOAD_LINK, (match) => {
    const label = match[1];
    const url = match[2] ?? match[3];
    const itemId = vaultItemIdOf(url);
    if (itemId === null) return `[${label || "Download"}](${url})`;
    itemIds.push(itemId);
    return label ? label : `[file](#vault-file-${itemId})`;
  });
  return { text, itemIds };
}

function vaultSegments(text: string, shownFiles: readonly string[]): ReplySegment[] {
  const segments: ReplySegment[] = [];
  const seen = new Set(shownFiles);
  let markdown = "";
  for (const paragraph of paragraphs(text)) {
    const replaced = replaceVaultLinks(paragraph);
    markdown += replaced.text;
    const fresh = [...new Set(replaced.itemIds)].filter((id) => !seen.has(id));
    if (fresh.length === 0) continue;
    segments.push({ kind: "markdown", content: markdown });
    markdown = "";
    for (const itemId of fresh) {
      seen.add(itemId);
      segments.push({ kind: "vault", itemId });
    }
  }
  segments.push({ kind: "markdown", content: markdown });
  return segments;
}

function deliverableSegments(content: string): ReplySegment[] {
  const segments: ReplySegment[] = [];
  const pushMarkdown = (piece: string) => {
    if (piece.trim() !== "") segments.push({ kind: "markdown", content: piece });
  };
  let last = 0;
  for (const link of deliverableMatches(content)) {
    pushMarkdown(content.slice(last, link.start));
    segments.push({ kind: "deliverable", url: link.url, label: link.label });
    last = link.end;
  }
  pushMarkdown(content.slice(last));
  return segments;
}

export function replySegments(content: string, shownFiles: readonly string[] = []): ReplySegment[] {
  const repaired = repairLinks(content);
  const withVault = repaired.includes(VAULT_DOWNLOAD_MARKER)
    ? vaultSegments(repaired, shownFiles)
    : [{ kind: "markdown", content: repaired } as const];
  const segments = withVault.flatMap((segment) =>
    segment.kind === "markdown" && segment.content.includes(DELIVERABLE_PATH)
      ? deliverableSegments(segment.content)
      : [segment],
  );
  return segments.filter((segment) => segment.kind !== "markdown" || segment.content.trim() !== "" || segments.length === 1);
}
