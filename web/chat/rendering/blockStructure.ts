// How the Markdown parser groups lines into blocks, read one line at a time: which containers
// (block quotes, list items) a line continues, and which leaf (paragraph, fenced code, HTML
// block, indented code) it belongs to. Cutting a streaming reply into blocks, finding its fenced
// code and completing its last paragraph must all see the text exactly as the parser will, and
// reading it line by line keeps that work linear in the text's length.

type Leaf =
  | { kind: "none" }
  /** Paragraph text, also a table's rows and the text of a setext heading before its underline. */
  | { kind: "paragraph" }
  | { kind: "fence"; marker: string; length: number }
  /** An HTML block, which ends at a line matching `end`, or at a blank line when `end` is null. */
  | { kind: "html"; end: RegExp | null }
  | { kind: "indented" };

type Container =
  | { kind: "quote" }
  | {
      kind: "item";
      /** The column where the item's content starts; continuation lines are indented this far. */
      contentColumn: number;
      /** The bullet or the ordered delimiter: items with another one start a new list. */
      list: string;
      /** The item's first line held only its marker, and nothing has followed it yet. */
      waitingForContent: boolean;
    };

/** What a line is: "empty" when it holds no leaf content (a blank line, a bare quote or list marker). */
export type LineLeaf = "empty" | "paragraph" | "heading" | "underline" | "break" | "fence" | "html" | "indented";

export interface LineReading {
  /** The line holds nothing but white space. */
  blank: boolean;
  /** The line starts a block of the document itself (not the next item of the list before it). */
  startsTopBlock: boolean;
  /** Where the line's content starts once the markers of its containers are passed. */
  contentStart: number;
  leaf: LineLeaf;
  /** The line belongs to a leaf that an earlier line opened (paragraph text, code or HTML body). */
  continuesLeaf: boolean;
  /** The leaf sits in no block quote or list item. */
  topLevel: boolean;
  /** For fenced code: whether this line opens, closes or is inside the fence. */
  fence?: "open" | "body" | "close";
  /** The info string of a fence's opening line. */
  info?: string;
}

const NO_LEAF: Leaf = { kind: "none" };

const BLOCK_TAG_NAMES =
  "address|article|aside|base|basefont|blockquote|body|caption|center|col|colgroup|dd|details|dialog|dir|div|dl|dt|" +
  "fieldset|figcaption|figure|footer|form|frame|frameset|h[1-6]|head|header|hr|html|iframe|legend|li|link|main|menu|" +
  "menuitem|nav|noframes|ol|optgroup|option|p|param|search|section|summary|table|tbody|td|tfoot|th|thead|title|tr|track|ul";

/** HTML block starts that may interrupt a paragraph, each with the line that ends the block. */
const HTML_BLOCKS: ReadonlyArray<[start: RegExp, end: RegExp | null]> = [
  [/^<(?:script|pre|style|textarea)(?:[\s>]|$)/i, /<\/(?:script|pre|style|textarea)>/i],
  [/^<!--/, /-->/],
  [/^<\?/, /\?>/],
  [/^<![A-Za-z]/, />/],
  [/^<!\[CDATA\[/, /\]\]>/],
  [new RegExp(`^</?(?:${BLOCK_TAG_NAMES})(?:[\\s>]|/>|$)`, "i"), null],
];
/** A line holding one complete open or closing tag of any other element (cannot interrupt a paragraph). */
const HTML_TAG_LINE =
  /^(?:<[A-Za-z][A-Za-z0-9-]*(?:\s+[A-Za-z_:][\w.:-]*(?:\s*=\s*(?:[^\s"'=<>`]+|'[^']*'|"[^"]*"))?)*\s*\/?>|<\/[A-Za-z][A-Za-z0-9-]*\s*>)\s*$/;

const FENCE_OPENING = /^(`{3,})([^`]*)$|^(~{3,})(.*)$/;
const THEMATIC_BREAK = /^(?:(?:\*[ \t]*){3,}|(?:-[ \t]*){3,}|(?:_[ \t]*){3,})$/;
const ATX_HEADING = /^#{1,6}(?:[ \t]|$)/;
const SETEXT_UNDERLINE = /^(?:=+|-+)[ \t]*$/;
const LIST_MARKER = /^(?:([-+*])|(\d{1,9})([.)]))(?=[ \t]|$)/;

/** The white space from `from`: its width in columns (tabs to the next multiple of 4) and where it ends. */
function whiteSpace(line: string, from: number, column: number): { width: number; end: number } {
  let at = from;
  let col = column;
  for (; at < line.length; at++) {
    if (line[at] === " ") col += 1;
    else if (line[at] === "\t") col += 4 - (col % 4);
    else break;
  }
  return { width: col - column, end: at };
}

export class BlockReader {
  private containers: Container[] = [];
  private leaf: Leaf = NO_LEAF;
  /** The list the document's last block is, while a next item may still continue it. */
  private topList: string | null = null;

  /** Reads the next line (without its line break). */
  read(rawLine: string): LineReading {
    const line = rawLine.endsWith("\r") ? rawLine.slice(0, -1) : rawLine;
    let at = 0;
    let column = 0;
    const moveTo = (target: number) => {
      // Passes white space up to a column (a tab that goes past it is passed whole).
      while (column < target && (line[at] === " " || line[at] === "\t")) {
        column += line[at] === "\t" ? 4 - (column % 4) : 1;
        at += 1;
      }
    };
    const passQuoteMarker = (markerAt: number, markerColumn: number) => {
      at = markerAt + 1;
      column = markerColumn + 1;
      if (line[at] === " " || line[at] === "\t") {
        column += 1;
        at += 1;
      }
    };
    const blank = whiteSpace(line, 0, 0).end === line.length;

    // Containers the line continues.
    let matched = 0;
    for (const container of this.containers) {
      const space = whiteSpace(line, at, column);
      if (container.kind === "quote") {
        if (space.width > 3 || line[space.end] !== ">") break;
        passQuoteMarker(space.end, column + space.width);
      } else if (space.end === line.length) {
        // A blank line stays in the item, unless the item is still waiting for its first content.
        if (container.waitingForContent) break;
      } else if (column + space.width >= container.contentColumn) {
        moveTo(container.contentColumn);
      } else break;
      matched += 1;
    }
    const allMatched = matched === this.containers.length;
    const reading = (leaf: LineLeaf, extra: Partial<LineReading> = {}): LineReading => {
      if (leaf !== "empty") {
        for (const container of this.containers) if (container.kind === "item") container.waitingForContent = false;
      }
      return {
        blank,
        startsTopBlock: false,
        contentStart: at,
        leaf,
        continuesLeaf: false,
        topLevel: this.containers.length === 0,
        ...extra,
      };
    };

    // Leaves that run on whatever the line holds.
    if (allMatched) {
      const leaf = this.leaf;
      const space = whiteSpace(line, at, column);
      if (leaf.kind === "fence") {
        const closing = line.slice(space.end);
        const run = closing.match(/^(`+|~+)[ \t]*$/);
        if (space.width <= 3 && run && run[1][0] === leaf.marker && run[1].length >= leaf.length) {
          this.leaf = NO_LEAF;
          return reading("fence", { fence: "close", continuesLeaf: true });
        }
        return reading("fence", { fence: "body", continuesLeaf: true });
      }
      if (leaf.kind === "html" && (leaf.end !== null || space.end < line.length)) {
        if (leaf.end?.test(line.slice(at))) this.leaf = NO_LEAF;
        return reading("html", { continuesLeaf: true });
      }
      if (leaf.kind === "indented") {
        if (space.end === line.length || space.width >= 4) return reading("indented", { continuesLeaf: true });
        this.leaf = NO_LEAF;
      }
    }

    let startsTopBlock = false;
    /** The line starts something new: containers it did not continue are closed. */
    const closeUnmatched = () => {
      if (matched < this.containers.length) {
        this.containers.length = matched;
        this.leaf = NO_LEAF;
      }
    };
    /** A new block where the line now is; at the top of the document it ends the list there. */
    const opensBlock = (list: string | null) => {
      closeUnmatched();
      if (this.containers.length === 0) {
        startsTopBlock = list === null || list !== this.topList;
        this.topList = list;
      }
    };

    // New containers: block quotes and list items, possibly several on one line.
    for (;;) {
      const space = whiteSpace(line, at, column);
      if (space.width >= 4 || space.end === line.length) break;
      const rest = line.slice(space.end);
      const markerColumn = column + space.width;
      if (rest[0] === ">") {
        opensBlock(null);
        this.containers.push({ kind: "quote" });
        this.leaf = NO_LEAF;
        matched = this.containers.length;
        passQuoteMarker(space.end, markerColumn);
        continue;
      }
      if (THEMATIC_BREAK.test(rest)) break;
      const marker = LIST_MARKER.exec(rest);
      if (!marker) break;
      const markerEnd = space.end + marker[0].length;
      const after = whiteSpace(line, markerEnd, markerColumn + marker[0].length);
      const empty = after.end === line.length;
      // Only a list item with content, and an ordered one only from 1, may interrupt a paragraph.
      if (this.leaf.kind === "paragraph" && (empty || (marker[2] !== undefined && Number(marker[2]) !== 1))) break;
      opensBlock(marker[1] ?? marker[3]);
      const contentOffset = empty || after.width >= 5 ? 1 : after.width;
      this.containers.push({
        kind: "item",
        contentColumn: markerColumn + marker[0].length + contentOffset,
        list: marker[1] ?? marker[3],
        waitingForContent: empty,
      });
      this.leaf = NO_LEAF;
      matched = this.containers.length;
      at = markerEnd;
      column = markerColumn + marker[0].length;
      if (empty) at = line.length;
      else moveTo(column + contentOffset);
    }

    // The leaf.
    const space = whiteSpace(line, at, column);
    const text = line.slice(space.end);
    const inParagraph = this.leaf.kind === "paragraph";
    if (space.end === line.length) {
      closeUnmatched();
      if (inParagraph || this.leaf.kind === "html") this.leaf = NO_LEAF;
      return reading("empty", { startsTopBlock });
    }
    const newLeaf = (leaf: Leaf, kind: LineLeaf, extra: Partial<LineReading> = {}) => {
      opensBlock(null);
      this.leaf = leaf;
      return reading(kind, { startsTopBlock, ...extra });
    };
    // A line that goes on with the paragraph, in its containers even when it did not repeat
    // their markers (a lazy continuation line).
    const paragraphText = () => reading("paragraph", { startsTopBlock, continuesLeaf: true });

    if (space.width >= 4) return inParagraph ? paragraphText() : newLeaf({ kind: "indented" }, "indented");
    const fence = FENCE_OPENING.exec(text);
    if (fence) {
      const run = fence[1] ?? fence[3];
      const info = (fence[2] ?? fence[4]).trim();
      return newLeaf({ kind: "fence", marker: run[0], length: run.length }, "fence", { fence: "open", info });
    }
    const html = HTML_BLOCKS.find(([start]) => start.test(text));
    if (html || (!inParagraph && HTML_TAG_LINE.test(text))) {
      const end = html ? html[1] : null;
      // The end may be on the opening line itself.
      return newLeaf(end?.test(text.slice(2)) ? NO_LEAF : { kind: "html", end }, "html");
    }
    if (inParagraph && allMatched && SETEXT_UNDERLINE.test(text)) {
      this.leaf = NO_LEAF;
      return reading("underline", { continuesLeaf: true });
    }
    if (THEMATIC_BREAK.test(text)) return newLeaf(NO_LEAF, "break");
    if (ATX_HEADING.test(text)) return newLeaf(NO_LEAF, "heading");
    if (inParagraph) return paragraphText();
    return newLeaf({ kind: "paragraph" }, "paragraph");
  }
}

/** Reads every line of `text`, giving each line's reading and where it starts and ends. */
export function* readLines(text: string): Generator<{ reading: LineReading; start: number; end: number; next: number }> {
  const reader = new BlockReader();
  for (let start = 0; start < text.length; ) {
    const lineEnd = text.indexOf("\n", start);
    const end = lineEnd === -1 ? text.length : lineEnd;
    const next = lineEnd === -1 ? text.length : lineEnd + 1;
    yield { reading: reader.read(text.slice(start, end)), start, end, next };
    start = next;
  }
}
