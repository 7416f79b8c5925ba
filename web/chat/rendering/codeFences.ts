// Where fenced code blocks and inline code spans sit in a reply. Link rewriting, paragraph
// cutting and folding all have to leave code alone, so they share this one reading of it.

export interface FenceOpening {
  /** Offset of the first backtick. */
  start: number;
  /** Offset just after the opening line's line break. */
  bodyStart: number;
  lang: string;
}

const OPENING = /^ {0,3}```([^\n`]*)$/;
const CLOSING = /^ {0,3}```\s*$/;

/** The line starting at `from` and the offset just after its line break (or the text's end). */
function lineAt(text: string, from: number): { line: string; next: number } {
  const end = text.indexOf("\n", from);
  return end === -1 ? { line: text.slice(from), next: text.length } : { line: text.slice(from, end), next: end + 1 };
}

export interface FencedBlock extends FenceOpening {
  /** Offset where the body ends (before the closing line), or the text's end when open. */
  bodyEnd: number;
  /** Offset just after the closing line (its line break included), or the text's end. */
  end: number;
  open: boolean;
}

/** Every fenced block, in order; the last may be open (no closing fence yet). */
export function fencedBlocks(text: string): FencedBlock[] {
  const blocks: FencedBlock[] = [];
  let at = 0;
  let opening: FenceOpening | null = null;
  while (at < text.length) {
    const { line, next } = lineAt(text, at);
    if (opening === null) {
      const match = OPENING.exec(line);
      // An opening fence needs its line break: "```js" at the very end is still being written.
      if (match && next > at + line.length) opening = { start: at + line.indexOf("`"), bodyStart: next, lang: match[1].trim() };
    } else if (CLOSING.test(line)) {
      blocks.push({ ...opening, bodyEnd: at, end: next, open: false });
      opening = null;
    }
    at = next;
  }
  if (opening !== null) blocks.push({ ...opening, bodyEnd: text.length, end: text.length, open: true });
  return blocks;
}

/** Inline code spans (`x`, ``x``) in text that holds no fenced block. */
export function codeSpans(text: string): Array<[number, number]> {
  const spans: Array<[number, number]> = [];
  const run = /`+/g;
  let match: RegExpExecArray | null;
  while ((match = run.exec(text)) !== null) {
    const ticks = match[0];
    let search = match.index + ticks.length;
    let closed = -1;
    while (search < text.length) {
      const found = text.indexOf(ticks, search);
      if (found === -1) break;
      let runEnd = found;
      while (text[runEnd] === "`") runEnd++;
      if (runEnd - found === ticks.length) {
        closed = found;
        break;
      }
      search = runEnd;
    }
    if (closed === -1) continue;
    spans.push([match.index, closed + ticks.length]);
    run.lastIndex = closed + ticks.length;
  }
  return spans;
}

/** Ranges of the text that are code: fenced blocks and the inline spans between them. */
export function codeRanges(text: string): Array<[number, number]> {
  const ranges: Array<[number, number]> = [];
  let prose = 0;
  for (const block of fencedBlocks(text)) {
    for (const [from, to] of codeSpans(text.slice(prose, block.start))) ranges.push([prose + from, prose + to]);
    ranges.push([block.start, block.end]);
    prose = block.end;
  }
  for (const [from, to] of codeSpans(text.slice(prose))) ranges.push([prose + from, prose + to]);
  return ranges;
}

/**
 * Replaces every match of `pattern` (a global expression) that does not touch code.
 * `replace` gets the match and returns its replacement.
 */
export function replaceOutsideCode(text: string, pattern: RegExp, replace: (match: RegExpExecArray) => string): string {
  const ranges = codeRanges(text);
  const inCode = (from: number, to: number) => ranges.some(([start, end]) => from < end && to > start);
  let out = "";
  let last = 0;
  pattern.lastIndex = 0;
  let match: RegExpExecArray | null;
  while ((match = pattern.exec(text)) !== null) {
    if (match[0].length === 0) {
      pattern.lastIndex++;
      continue;
    }
    const end = match.index + match[0].length;
    if (inCode(match.index, end)) continue;
    out += text.slice(last, match.index) + replace(match);
    last = end;
  }
  return out + text.slice(last);
}
