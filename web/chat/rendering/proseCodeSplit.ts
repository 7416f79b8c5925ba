// A reply cut into prose and fenced code, so long code can be drawn folded instead of going
// through the Markdown renderer and the highlighter.
import { fencedBlocks } from "./codeFences";

export type ReplyPiece =
  | { kind: "prose"; start: number; text: string }
  | { kind: "code"; start: number; lang: string; body: string; open: boolean };

/**
 * Pieces in order. With `allowOpen` a fence that is not closed yet (the reply is still
 * streaming) becomes an open code piece running to the end; without it, it stays prose.
 */
export function splitProseAndCode(text: string, allowOpen: boolean): ReplyPiece[] {
  const pieces: ReplyPiece[] = [];
  let prose = 0;
  const pushProse = (end: number) => {
    if (end > prose) pieces.push({ kind: "prose", start: prose, text: text.slice(prose, end) });
  };
  for (const block of fencedBlocks(text)) {
    if (block.open && !allowOpen) break;
    pushProse(block.start);
    const body = text.slice(block.bodyStart, block.bodyEnd).replace(/\n$/, "");
    pieces.push({ kind: "code", start: block.start, lang: block.lang, body, open: block.open });
    prose = block.end;
  }
  pushProse(text.length);
  return pieces;
}

export const LONG_CODE_CHARS = 400;
export const LONG_CODE_LINES = 8;

export function lineCount(body: string): number {
  return body === "" ? 0 : body.split("\n").length;
}

/** Long code is folded: more than 400 characters or more than 8 lines. */
export function isLongCode(body: string): boolean {
  return body.length > LONG_CODE_CHARS || lineCount(body) > LONG_CODE_LINES;
}
