// Files the agent produced are offered through links to the deliverables download route,
// carrying a signed token. While a reply streams the token may still be half written.

export const DELIVERABLE_PATH = "/api/agent/deliverables/download";

/** Ready: three dot-separated parts, each longer than 10 characters. */
export function tokenIsReady(token: string | null | undefined): boolean {
  if (!token) return false;
  const parts = token.split(".");
  return parts.length === 3 && parts.every((part) => part.length > 10);
}

const PLACEHOLDER_ORIGIN = "http://relative.invalid";

/** The link's `token` query value, or null. Works for relative links too. */
export function deliverableToken(url: string): string | null {
  try {
    return new URL(url, PLACEHOLDER_ORIGIN).searchParams.get("token");
  } catch {
    return null;
  }
}

const ADDRESS_CHARS = "[^\\s()\\[\\]<>\"'`]";
/** "[label](…/api/agent/deliverables/download?…)". */
export const DELIVERABLE_MARKDOWN_LINK = new RegExp(
  `\\[([^\\]\\n]*)\\]\\((${ADDRESS_CHARS}*/api/agent/deliverables/download\\?${ADDRESS_CHARS}+)\\)`,
  "g",
);
/** A bare address, with or without scheme and host. */
export const DELIVERABLE_BARE_ADDRESS = new RegExp(
  `(?:https?://[^\\s/?#()\\[\\]<>]+)?(?:/[\\w.~%-]+)*/api/agent/deliverables/download\\?${ADDRESS_CHARS}+`,
  "g",
);

/** The tile's name: the label without a leading "download ", or "download" when nothing is left. */
export function deliverableName(label: string): string {
  const name = label.replace(/^download\s+/i, "").trim();
  return name === "" ? "download" : name;
}

export interface DeliverableMatch {
  start: number;
  end: number;
  url: string;
  label: string;
}

function matchesOf(text: string, pattern: RegExp, read: (match: RegExpExecArray) => DeliverableMatch): DeliverableMatch[] {
  const found: DeliverableMatch[] = [];
  pattern.lastIndex = 0;
  let match: RegExpExecArray | null;
  while ((match = pattern.exec(text)) !== null) found.push(read(match));
  return found;
}

/**
 * The deliverable links that become tiles: Markdown links first; only when there are none,
 * bare addresses (outside any Markdown link). Only links whose token is ready count.
 */
export function deliverableMatches(text: string): DeliverableMatch[] {
  const links = matchesOf(text, DELIVERABLE_MARKDOWN_LINK, (match) => ({
    start: match.index,
    end: match.index + match[0].length,
    url: match[2],
    label: match[1].trim() || "Download file",
  }));
  const readyLinks = links.filter((link) => tokenIsReady(deliverableToken(link.url)));
  if (readyLinks.length > 0) return readyLinks;
  const insideLink = (start: number) => links.some((link) => start >= link.start && start < link.end);
  return matchesOf(text, DELIVERABLE_BARE_ADDRESS, (match) => ({
    start: match.index,
    end: match.index + match[0].length,
    url: match[0],
    label: "Download file",
  })).filter((bare) => !insideLink(bare.start) && tokenIsReady(deliverableToken(bare.url)));
}
