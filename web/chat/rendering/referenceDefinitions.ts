// Link reference definitions ("[docs]: https://…") count for the whole reply wherever they
// stand, but a streaming reply is parsed block by block. Each block is given the definitions of
// the labels it mentions, written before its own text (a definition draws nothing), so
// "[the docs][docs]" is a link as soon as its definition has arrived, in whichever block. Only
// the blocks that mention a label are drawn again when its definition arrives.
import type { Definition } from "mdast";
import { visit } from "unist-util-visit";
import type { Blocks } from "./markdownBlocks";
import { parseMarkdown } from "./markdownPipeline";

/** Definitions by normalised label, each written out as a line of Markdown. */
type Definitions = ReadonlyMap<string, string>;

/** Labels match without regard to case or runs of white space. */
function normalLabel(label: string): string {
  return label.replace(/[\t\n\r ]+/g, " ").trim().toLowerCase().toUpperCase().toLowerCase();
}

const BRACKETED = /\[((?:[^[\]\\]|\\[\s\S])*)\]/g;

/** Every label a text could use: the text inside each innermost pair of brackets. */
function labelsIn(text: string): string[] {
  if (!text.includes("]")) return [];
  return [...new Set([...text.matchAll(BRACKETED)].map((match) => normalLabel(match[1])).filter((label) => label !== ""))];
}

const escaped = (value: string, special: RegExp) => value.replace(special, "\\$&");

function written(definition: Definition): string {
  const title = definition.title == null ? "" : ` "${escaped(definition.title, /["\\&]/g)}"`;
  return `[${definition.label ?? definition.identifier}]: <${escaped(definition.url, /[<>\\&]/g)}>${title}`;
}

/** Adds the definitions in `text` to `into`; a label already there keeps its first definition. */
function addDefinitions(text: string, into: Map<string, string>): void {
  if (!text.includes("]:")) return;
  visit(parseMarkdown(text), "definition", (definition: Definition) => {
    if (!into.has(definition.identifier)) into.set(definition.identifier, written(definition));
  });
}

/** The definitions of `labels`, written to go before a block; empty when there are none. */
function definitionsFor(labels: readonly string[], definitions: Definitions): string {
  const lines = labels.flatMap((label) => definitions.get(label) ?? []);
  return lines.length === 0 ? "" : `${lines.join("\n")}\n\n`;
}

interface OpenBlockDefinitions {
  text: string;
  /** Its complete lines, the part definitions are read from. */
  complete: string;
  /** The definitions on the open block's complete lines. */
  definitions: Map<string, string>;
  /** The labels it mentions, once they were needed. */
  labels: string[] | null;
}

/**
 * Gives the blocks of a streaming reply the definitions from all of it. Finished blocks are read
 * once; the block list keeps its identity until a block's definitions change.
 */
export class StreamedDefinitions {
  private readonly fromFinished = new Map<string, string>();
  private labels: string[][] = [];
  private seen: readonly string[] = [];
  private shown: readonly string[] = [];
  private written: string[] = [];
  private open: OpenBlockDefinitions = { text: "", complete: "", definitions: new Map(), labels: [] };

  attach({ finished, open }: Blocks): Blocks {
    if (finished !== this.seen) this.readFinished(finished);
    const definitions = this.definitionsWith(open);
    if (definitions.size === 0) return { finished, open };
    let changed = this.shown.length !== finished.length;
    finished.forEach((_block, index) => {
      const before = this.labels[index].length === 0 ? "" : definitionsFor(this.labels[index], definitions);
      if (before !== this.written[index]) changed = true;
      this.written[index] = before;
    });
    if (changed) this.shown = finished.map((block, index) => this.written[index] + block);
    this.open.labels ??= labelsIn(open);
    return { finished: this.shown, open: definitionsFor(this.open.labels, definitions) + open };
  }

  private readFinished(finished: readonly string[]): void {
    const continues =
      this.seen.length <= finished.length && (this.seen.length === 0 || finished[this.seen.length - 1] === this.seen.at(-1));
    if (!continues) {
      this.fromFinished.clear();
      this.labels = [];
      this.written = [];
      this.shown = [];
    }
    for (let index = this.labels.length; index < finished.length; index++) {
      addDefinitions(finished[index], this.fromFinished);
      this.labels.push(labelsIn(finished[index]));
    }
    this.seen = finished;
  }

  /** All definitions so far: the finished blocks' first, then those on the open block's complete lines. */
  private definitionsWith(open: string): Definitions {
    if (open !== this.open.text) {
      // A definition on the line still being written may have only part of its address yet, so
      // only complete lines are read, and only again when another line is complete.
      const complete = open.slice(0, open.lastIndexOf("\n") + 1);
      let definitions = this.open.definitions;
      if (complete !== this.open.complete) {
        definitions = new Map<string, string>();
        addDefinitions(complete, definitions);
      }
      // Its labels are looked for only once there is a definition to give.
      this.open = { text: open, complete, definitions, labels: null };
    }
    if (this.open.definitions.size === 0) return this.fromFinished;
    const all = new Map(this.fromFinished);
    for (const [label, definition] of this.open.definitions) if (!all.has(label)) all.set(label, definition);
    return all;
  }
}
