// The block a reply is still writing often ends inside emphasis, a code span or a link. What is
// still open on its last line is closed (and a link whose address is not complete is shown as
// its text), so it renders as it will look instead of flashing literal asterisks and brackets
// until the closing marker arrives. Only that unfinished end is touched: which markers are open
// is read from the parser's own result for the last paragraph, so escaped, code, HTML and
// already matched markers are never taken for open ones, and text that is complete renders
// exactly as it will once the reply is.
import type { Nodes, Parent } from "mdast";
import { readLines } from "./blockStructure";
import { parseMarkdown } from "./markdownPipeline";

/**
 * The paragraph (or heading) the text ends in: its source without container markers, and where
 * its last line starts in the text.
 */
interface OpenParagraph {
  source: string;
  /** Offset in `source` where the last line starts. */
  lastLineAt: number;
  /** Offset in the text where that line's content starts. */
  textAt: number;
}

function openParagraph(text: string): OpenParagraph | null {
  let lines: Array<{ content: string; textAt: number }> = [];
  let inline = false;
  for (const { reading, start, end } of readLines(text)) {
    inline = reading.leaf === "paragraph" || reading.leaf === "heading";
    const content = { content: text.slice(start + reading.contentStart, end), textAt: start + reading.contentStart };
    if (!inline) lines = [];
    else if (reading.leaf === "heading" || !reading.continuesLeaf) lines = [content];
    else lines.push(content);
  }
  if (!inline || lines.length === 0) return null;
  const last = lines[lines.length - 1];
  const source = lines.map((line) => line.content).join("\n");
  return { source, lastLineAt: source.length - last.content.length, textAt: last.textAt };
}

const INLINE_CONTAINERS = new Set(["paragraph", "heading", "tableCell"]);

/** The last paragraph, heading or table cell of the tree, whose text the end of the source belongs to. */
function lastInlineContainer(node: Nodes): Parent | null {
  if (!("children" in node)) return null;
  for (let index = node.children.length - 1; index >= 0; index--) {
    const found = lastInlineContainer(node.children[index]);
    if (found) return found;
  }
  return INLINE_CONTAINERS.has(node.type) ? node : null;
}

const isWhiteSpace = (char: string) => /\s/u.test(char);
const isPunctuation = (char: string) => /[\p{P}\p{S}]/u.test(char);

interface Run {
  at: number;
  end: number;
  marker: string;
}

/** Runs of `*`, `_`, `~` and backticks from `from` on, leaving escaped characters out. */
function delimiterRuns(source: string, from: number): Run[] {
  const runs: Run[] = [];
  for (let at = from; at < source.length; at++) {
    const char = source[at];
    if (char === "\\") {
      at++;
      continue;
    }
    if (char !== "*" && char !== "_" && char !== "~" && char !== "`") continue;
    let end = at;
    while (source[end] === char) end++;
    runs.push({ at, end, marker: source.slice(at, end) });
    at = end - 1;
  }
  return runs;
}

function flanking(source: string, run: Run): { left: boolean; right: boolean; inWord: boolean } {
  const before = run.at > 0 ? source[run.at - 1] : "\n";
  const after = run.end < source.length ? source[run.end] : "\n";
  return {
    left: !isWhiteSpace(after) && (!isPunctuation(after) || isWhiteSpace(before) || isPunctuation(before)),
    right: !isWhiteSpace(before) && (!isPunctuation(before) || isWhiteSpace(after) || isPunctuation(after)),
    inWord: /[\p{L}\p{N}]/u.test(before) && /[\p{L}\p{N}]/u.test(after),
  };
}

/** A run that can only open emphasis or strikethrough (flanking as the parser decides it). */
function opensOnly(source: string, run: Run): boolean {
  if (run.marker[0] === "~" && run.marker.length > 2) return false;
  const { left, right } = flanking(source, run);
  return left && !right;
}

// A link or image whose address is still arriving shows its text only; so does one whose text
// is still arriving.
const LINK_WITH_OPEN_ADDRESS = /(!?)\[([^\]\n]*)\]\([^)\n]*$/;
const LINK_WITH_OPEN_TEXT = /(^|\s)(!?)\[([^\]\n]*)$/;

/** A link or image the line ends inside: where it starts, its bracket and its text. */
function openLink(line: string): { from: number; bracket: number; label: string; image: boolean } | null {
  const address = LINK_WITH_OPEN_ADDRESS.exec(line);
  if (address) {
    return { from: address.index, bracket: address.index + address[1].length, label: address[2], image: address[1] === "!" };
  }
  const label = LINK_WITH_OPEN_TEXT.exec(line);
  if (!label) return null;
  const from = label.index + label[1].length;
  return { from, bracket: from + label[2].length, label: label[3], image: label[2] === "!" };
}

/**
 * A quick reading of the last line on its own: every code span on it closes, and every emphasis
 * that opens on it closes on it, with no marker or link left open at its end. There is then
 * nothing to complete and the paragraph need not be parsed. Where this reading is wrong the
 * text is only left as written, which is how it renders once complete.
 */
function lastLineLooksClosed(line: string): boolean {
  if (/[*_~`\\]$/.test(line) || openLink(line) !== null) return false;
  const open: string[] = [];
  let code: string | null = null;
  for (const run of delimiterRuns(line, 0)) {
    if (code !== null || run.marker[0] === "`") {
      code = code === null ? run.marker : run.marker === code ? null : code;
      continue;
    }
    if (run.marker[0] === "~" && run.marker.length > 2) continue;
    const { left, right, inWord } = flanking(line, run);
    if (left && right) {
      // An underscore inside a word is plain text; an asterisk there is left to the parser.
      if (run.marker[0] === "_" && inWord) continue;
      return false;
    }
    if (left) open.push(run.marker);
    else if (right && open.pop() !== run.marker) return false;
  }
  return code === null && open.length === 0;
}

/** One round of completion; `retry` when a marker at the very end was hidden and the rest must be read again. */
function completeOnce(text: string): { text: string; retry: boolean } {
  const unchanged = { text, retry: false };
  if (text.endsWith("\n")) return unchanged;
  const paragraph = openParagraph(text);
  if (paragraph === null || lastLineLooksClosed(paragraph.source.slice(paragraph.lastLineAt))) return unchanged;
  const { source, lastLineAt, textAt } = paragraph;
  const container = lastInlineContainer(parseMarkdown(source));
  const lastChild = container?.children.at(-1);
  if (!container || !lastChild) return unchanged;

  // Characters the parser left as plain text of the paragraph itself: markers there are unmatched.
  const literal = container.children
    .filter((child) => child.type === "text")
    .map((child) => [child.position?.start.offset ?? 0, child.position?.end.offset ?? 0] as const);
  const isLiteral = (at: number, end: number) => literal.some(([from, to]) => from <= at && end <= to);
  const lineStart = textAt - lastLineAt;

  const runs = delimiterRuns(source, lastLineAt);
  const last = runs.at(-1);
  if (last && last.end === source.length) {
    // A marker with nothing written after it yet is hidden, as is the closing marker of an
    // emphasis still being typed ("**bold*"), whose opening run the parser used only in part.
    const start = lastChild.position?.start.offset ?? 0;
    const typingCloser =
      lastChild.type !== "text" &&
      lastChild.position?.end.offset === source.length &&
      source[start - 1] === last.marker[0] &&
      isLiteral(start - 1, start);
    if (isLiteral(last.at, last.end) || typingCloser) return { text: text.slice(0, lineStart + last.at), retry: true };
  }

  const code = runs.find((run) => run.marker[0] === "`" && isLiteral(run.at, run.end));
  const canOpen = (run: Run) => isLiteral(run.at, run.end) && opensOnly(source, run);
  // Markers after an open code span are part of its code.
  let openers = runs.filter((run) => run.marker[0] !== "`" && (code === undefined || run.at < code.at) && canOpen(run));
  let line = source.slice(lastLineAt);
  let insertAt = lastChild.position?.end.offset ?? source.length;
  const found = code === undefined ? openLink(line) : null;
  const link = found && isLiteral(lastLineAt + found.bracket, lastLineAt + found.bracket + 1) ? found : null;
  if (link) {
    // The link gives way to its text: markers in its address go, those in its text stay.
    const from = lastLineAt + link.from;
    const labelStart = lastLineAt + link.bracket + 1;
    const inLabel = (run: Run) => !link.image && run.at >= labelStart && run.end <= labelStart + link.label.length;
    openers = openers.filter((run) => run.at < from || inLabel(run));
    line = line.slice(0, link.from) + (link.image ? "" : link.label);
    insertAt = lastLineAt + line.length;
  } else if (code === undefined && openers.length === 0) {
    return unchanged;
  }
  if (insertAt < lastLineAt) return unchanged;
  // Closing markers go right after the last word, before any white space.
  while (insertAt > lastLineAt && /[ \t]/.test(line[insertAt - lastLineAt - 1])) insertAt--;
  let before = line.slice(0, insertAt - lastLineAt);
  const after = line.slice(insertAt - lastLineAt);
  let closers = code ? (before.endsWith("`") ? " " : "") + code.marker : "";
  for (let index = openers.length - 1; index >= 0; index--) closers += openers[index].marker;
  // A backslash at the very end would escape the first closing marker.
  if (code === undefined && /(?:^|[^\\])(?:\\\\)*\\$/.test(before)) before = before.slice(0, -1);
  return { text: text.slice(0, textAt) + before + closers + after, retry: false };
}

export function completeOpenMarkdown(text: string): string {
  let out = text;
  // Hiding a marker at the very end may leave another there ("**bold *"); a few rounds suffice.
  for (let round = 0; round < 4; round++) {
    const { text: next, retry } = completeOnce(out);
    out = next;
    if (!retry) break;
  }
  return out;
}
