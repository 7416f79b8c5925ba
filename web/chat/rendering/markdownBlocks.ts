// Cutting Markdown into top-level blocks at blank lines, only where the parser would end every
// block before the cut too (never inside fenced code, an HTML block or a list that goes on).
// While a reply streams, every block but the last is finished: it is parsed and drawn once and
// then kept, and only the last, open block is parsed again as text arrives. The splitter reads
// each line once, so the work over a whole streamed reply stays linear in its length.
import { BlockReader, readLines } from "./blockStructure";

export interface Blocks {
  /** Finished blocks, each with the blank lines that ended it. */
  finished: readonly string[];
  /** The block still being written (may be empty). */
  open: string;
}

/**
 * Incremental block cutting for a text that only grows. A block is finished once the first
 * whole line after its blank lines has arrived and starts a block of its own (until then that
 * line may still turn out to continue a list item or code). A text that does not continue the
 * previous one starts the reading afresh.
 */
export class BlockSplitter {
  private text = "";
  private finished: string[] = [];
  private blockStart = 0;
  private scanAt = 0;
  private reader = new BlockReader();
  private blankAt = -1;

  update(text: string): Blocks {
    if (!text.startsWith(this.text)) this.reset();
    this.text = text;
    let changed = false;
    for (let end = text.indexOf("\n", this.scanAt); end !== -1; end = text.indexOf("\n", this.scanAt)) {
      changed = this.readLine(text.slice(this.scanAt, end), this.scanAt) || changed;
      this.scanAt = end + 1;
    }
    if (changed) this.finished = [...this.finished];
    return { finished: this.finished, open: text.slice(this.blockStart) };
  }

  private reset(): void {
    this.finished = [];
    this.blockStart = 0;
    this.scanAt = 0;
    this.reader = new BlockReader();
    this.blankAt = -1;
  }

  /** Reads one complete line; true when it finished a block. */
  private readLine(line: string, at: number): boolean {
    const { blank, startsTopBlock } = this.reader.read(line);
    if (blank) {
      if (this.blankAt === -1 && at > this.blockStart) this.blankAt = at;
      return false;
    }
    const finishes = this.blankAt !== -1 && startsTopBlock;
    if (finishes) {
      this.finished.push(this.text.slice(this.blockStart, at));
      this.blockStart = at;
    }
    this.blankAt = -1;
    return finishes;
  }
}

/**
 * Paragraphs cut at every blank line outside fenced code, HTML blocks and indented code; each
 * keeps the blank lines after it, so joining them gives the text back.
 */
export function paragraphs(text: string): string[] {
  const result: string[] = [];
  let start = 0;
  let sawText = false;
  let sawBlank = false;
  for (const { reading, start: at } of readLines(text)) {
    const insideCode = reading.continuesLeaf && reading.leaf !== "paragraph";
    if (reading.blank) {
      if (!insideCode) sawBlank = sawText;
      continue;
    }
    if (sawBlank && !insideCode) {
      result.push(text.slice(start, at));
      start = at;
    }
    sawBlank = false;
    sawText = true;
  }
  if (start < text.length) result.push(text.slice(start));
  return result;
}
