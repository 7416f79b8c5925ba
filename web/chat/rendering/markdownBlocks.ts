// Cutting Markdown into top-level blocks at blank lines (never inside a fenced block). While a
// reply streams, every block but the last is finished: it is parsed and drawn once and then
// kept, and only the last, open block is parsed again as text arrives. The splitter reads each
// line once, so the work over a whole streamed reply stays linear in its length.

const FENCE_OPENING = /^ {0,3}```[^`]*$/;
const FENCE_CLOSING = /^ {0,3}```\s*$/;
const LIST_ITEM = /^ {0,3}(?:[-*+]|\d{1,9}[.)])(?:\s|$)/;

export interface Blocks {
  /** Finished blocks, each with the blank lines that ended it. */
  finished: readonly string[];
  /** The block still being written (may be empty). */
  open: string;
}

/**
 * Incremental block cutting for a text that only grows. A block is finished once the first
 * whole line after its blank lines has arrived (until then that line may still turn out to be
 * an indented continuation or the next item of a list). A text that does not continue the
 * previous one starts the reading afresh.
 */
export class BlockSplitter {
  private text = "";
  private finished: string[] = [];
  private blockStart = 0;
  private scanAt = 0;
  private inFence = false;
  private blankAt = -1;
  private blockIsList = false;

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
    this.inFence = false;
    this.blankAt = -1;
    this.blockIsList = false;
  }

  /** Reads one complete line; true when it finished a block. */
  private readLine(line: string, at: number): boolean {
    if (this.inFence) {
      if (FENCE_CLOSING.test(line)) this.inFence = false;
      return false;
    }
    if (line.trim() === "") {
      if (this.blankAt === -1 && at > this.blockStart) this.blankAt = at;
      return false;
    }
    let finished = false;
    if (this.blankAt !== -1) {
      // An indented line or the next item of the same list continues the block after a blank.
      const continues = /^\s/.test(line) || (this.blockIsList && LIST_ITEM.test(line));
      if (!continues) {
        this.finished.push(this.text.slice(this.blockStart, at));
        this.blockStart = at;
        finished = true;
      }
      this.blankAt = -1;
    }
    if (at === this.blockStart) this.blockIsList = LIST_ITEM.test(line);
    if (FENCE_OPENING.test(line)) this.inFence = true;
    return finished;
  }
}

/**
 * Paragraphs cut at every blank line outside fenced blocks; each keeps the blank lines after
 * it, so joining them gives the text back.
 */
export function paragraphs(text: string): string[] {
  const result: string[] = [];
  let start = 0;
  let inFence = false;
  let sawText = false;
  let sawBlank = false;
  let at = 0;
  while (at < text.length) {
    const end = text.indexOf("\n", at);
    const next = end === -1 ? text.length : end + 1;
    const line = text.slice(at, end === -1 ? text.length : end);
    if (inFence) {
      if (FENCE_CLOSING.test(line)) inFence = false;
    } else if (line.trim() === "") {
      sawBlank = sawText;
    } else {
      if (sawBlank) {
        result.push(text.slice(start, at));
        start = at;
        sawBlank = false;
      }
      sawText = true;
      if (FENCE_OPENING.test(line)) inFence = true;
    }
    at = next;
  }
  if (start < text.length) result.push(text.slice(start));
  return result;
}
