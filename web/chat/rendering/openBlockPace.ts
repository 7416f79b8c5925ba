// How often the block a reply is still writing is drawn again. Drawing it parses all of it, so
// drawing it for every chunk costs the block's length again and again; a slow engine (the shell's
// software painting gives every chunk its own frame) would spend most of a long reply re-parsing
// text the user already sees. The open block is drawn again once it has grown by a quarter since
// it was last drawn, or once 100 ms have passed, whichever comes first: short blocks still follow
// every chunk, and a long paragraph never trails the stream by more than a tenth of a second.

export const OPEN_BLOCK_GROWTH = 0.25;
export const OPEN_BLOCK_MAX_WAIT_MS = 100;

export interface OpenBlockDraw {
  /** The text to draw for the open block now. */
  text: string;
  /** When newer text is held back: milliseconds until it must be drawn. */
  dueInMs: number | null;
}

export class OpenBlockPace {
  private drawn = { block: -1, text: "", at: Number.NEGATIVE_INFINITY };

  /** `block` numbers the open block (the count of finished blocks before it). */
  next(block: number, text: string, now: number): OpenBlockDraw {
    const drawn = this.drawn;
    const grows = block === drawn.block && text.length > drawn.text.length && text.startsWith(drawn.text);
    const holdBack =
      grows &&
      text.length - drawn.text.length < Math.max(1, drawn.text.length * OPEN_BLOCK_GROWTH) &&
      now - drawn.at < OPEN_BLOCK_MAX_WAIT_MS;
    if (holdBack) return { text: drawn.text, dueInMs: drawn.at + OPEN_BLOCK_MAX_WAIT_MS - now };
    if (text !== drawn.text || block !== drawn.block) this.drawn = { block, text, at: now };
    return { text, dueInMs: null };
  }
}
