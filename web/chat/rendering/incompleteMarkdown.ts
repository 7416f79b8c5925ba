// The block a reply is still writing often ends inside emphasis, a code span or a link. Closing
// what is open (and dropping a link whose address is not complete) lets it render as it will
// look, instead of flashing literal asterisks and brackets until the closing marker arrives.
import { fencedBlocks } from "./codeFences";

const MARKERS = ["**", "__", "~~", "*"] as const;

/** Index of an unclosed inline code span's backticks, or -1. */
function openCodeSpan(text: string): number {
  let open = -1;
  for (let at = 0; at < text.length; at++) {
    if (text[at] !== "`") continue;
    let end = at;
    while (text[end] === "`") end++;
    if (end - at === 1) open = open === -1 ? at : -1;
    at = end - 1;
  }
  return open;
}

function closeEmphasis(text: string): string {
  const stack: Array<{ marker: string; at: number }> = [];
  let inSpan = false;
  for (let at = 0; at < text.length; at++) {
    const char = text[at];
    if (char === "`") inSpan = !inSpan;
    if (inSpan || char === "\\") {
      if (char === "\\") at++;
      continue;
    }
    const marker = MARKERS.find((candidate) => text.startsWith(candidate, at));
    if (!marker) continue;
    // A list bullet ("* item") is not emphasis.
    const lineStart = at === 0 || text[at - 1] === "\n";
    if (marker === "*" && lineStart && text[at + 1] === " ") continue;
    if (stack.length > 0 && stack[stack.length - 1].marker === marker) stack.pop();
    else if (at + marker.length < text.length && !/\s/.test(text[at + marker.length])) stack.push({ marker, at });
    else if (at + marker.length === text.length) stack.push({ marker, at });
    at += marker.length - 1;
  }
  let out = text;
  for (let index = stack.length - 1; index >= 0; index--) {
    const { marker, at } = stack[index];
    // Nothing written after the marker yet: drop it rather than draw an empty emphasis.
    if (at + marker.length === out.length) out = out.slice(0, at);
    else out += marker;
  }
  return out;
}

/** A thematic break ("***", "- - -") is not emphasis, however many asterisks it has. */
const THEMATIC_BREAK = /^ {0,3}([*_-])(?:[ \t]*\1){2,}[ \t]*$/gm;

function completeInline(text: string): string {
  // A link or image whose address is still arriving shows its text only; so does one whose
  // text is still arriving.
  let out = text.replace(/(!?)\[([^\]\n]*)\]\([^)\n]*$/, (_whole, bang: string, label: string) => (bang ? "" : label));
  out = out.replace(/(^|\s)(!?)\[([^\]\n]*)$/, (_whole, space: string, bang: string, label: string) => space + (bang ? "" : label));
  const span = openCodeSpan(out);
  if (span !== -1) return `${closeEmphasis(out.slice(0, span))}${out.slice(span)}\``;
  return closeEmphasis(out);
}

export function completeOpenMarkdown(text: string): string {
  const blocks = fencedBlocks(text);
  const last = blocks.at(-1);
  // Inside an open fence everything after it is code, which the renderer already takes as is.
  if (last?.open) return text;
  // Code already closed in this block is left as written: only the prose after it is open.
  const proseStart = last ? last.end : 0;
  const prose = text.slice(proseStart);
  const breaks = [...prose.matchAll(THEMATIC_BREAK)];
  const lastBreak = breaks.at(-1);
  const openStart = lastBreak ? lastBreak.index + lastBreak[0].length : 0;
  return text.slice(0, proseStart) + prose.slice(0, openStart) + completeInline(prose.slice(openStart));
}
