// Where fenced code blocks and inline code spans sit in a reply. Link rewriting, JSON
// re-indenting and the drawing of code still being written all have to find code as the
// parser will, so they share this one reading of it.
import { readLines } from "./blockStructure";

export interface FenceOpening {
  /** Offset of the opening line. */
  start: number;
  /** Offset just after the opening line's line break. */
  bodyStart: number;
  lang: string;
  /** The fence sits in no block quote or list item. */
  topLevel: boolean;
}

export interface FencedBlock extends FenceOpening {
  /** Offset where the body ends (before the closing line), or the text's end when open. */
  bodyEnd: number;
  /** Offset just after the closing line (its line break included), or the text's end. */
  end: number;
  open: boolean;
}

/** Every fenced code block (``` or ~~~, at any depth), in order; the last may be open. */
export function fencedBlocks(text: string): FencedBlock[] {
  const blocks: FencedBlock[] = [];
  let opening: FenceOpening | null = null;
  for (const { reading, start, end, next } of readLines(text)) {
    if (opening !== null && reading.fence !== "body" && reading.fence !== "close") {
      // The quote or list item holding the fence ended, and the fence with it.
      blocks.push({ ...opening, bodyEnd: start, end: start, open: false });
      opening = null;
    }
    if (reading.fence === "open") {
      // An opening fence needs its line break: "```js" at the very end is still being written.
      if (next > end) opening = { start, bodyStart: next, lang: reading.info ?? "", topLevel: reading.topLevel };
    } else if (reading.fence === "close" && opening !== null) {
      blocks.push({ ...opening, bodyEnd: start, end: next, open: false });
      opening = null;
    }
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
