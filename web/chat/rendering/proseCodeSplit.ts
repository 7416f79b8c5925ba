// A streaming reply's text cut where the fenced code it is still writing begins, so that code
// can be drawn plain (or folded when long) instead of going through the Markdown renderer and
// the highlighter again with every chunk. Long code is folded in complete text too.
import { fencedBlocks } from "./codeFences";

export interface OpenCode {
  /** The text before the fence's opening line. */
  prose: string;
  lang: string;
  body: string;
}

/**
 * The fence a text ends inside, when it sits at the top of the text (a fence inside a list item
 * or quote stays with them, where the parser draws it); null when there is none.
 */
export function openCodeAtEnd(text: string): OpenCode | null {
  const last = fencedBlocks(text).at(-1);
  if (!last?.open || !last.topLevel) return null;
  return { prose: text.slice(0, last.start), lang: last.lang, body: text.slice(last.bodyStart).replace(/\n$/, "") };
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
