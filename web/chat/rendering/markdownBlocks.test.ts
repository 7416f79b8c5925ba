// @vitest-environment happy-dom
import { renderToStaticMarkup } from "react-dom/server";
import { describe, expect, it } from "vitest";
import { BlockSplitter, paragraphs } from "./markdownBlocks";
import { renderMarkdown } from "./markdownPipeline";
import { seededRandom, withoutTopLevelLineBreaks } from "./testSupport";

const split = (text: string) => new BlockSplitter().update(text);

describe("BlockSplitter on a whole text", () => {
  it.each([
    ["paragraphs", "One.\n\nTwo.\n\nThree\n", ["One.\n\n", "Two.\n\n"], "Three\n"],
    ["a block waits for the next whole line", "One.\n\nTwo.\n\nThr", ["One.\n\n"], "Two.\n\nThr"],
    ["several blank lines stay with the block they end", "One.\n\n\n\nTwo\n", ["One.\n\n\n\n"], "Two\n"],
    ["a fence with blank lines inside is one block", "```\na\n\nb\n```\n\nAfter\n", ["```\na\n\nb\n```\n\n"], "After\n"],
    ["an open fence keeps everything after it", "Intro\n\n```\na\n\nb", ["Intro\n\n"], "```\na\n\nb"],
    ["a loose list stays one block", "- a\n\n- b\n\nText\n", ["- a\n\n- b\n\n"], "Text\n"],
    ["an indented continuation stays in its block", "1. a\n\n   more of a\n\nText\n", ["1. a\n\n   more of a\n\n"], "Text\n"],
    ["a list does not swallow a paragraph", "Text\n\n- a\n", ["Text\n\n"], "- a\n"],
    ["a blank line not yet followed by text keeps the block open", "One.\n\n", [], "One.\n\n"],
    ["a tilde fence with blank lines", "~~~\na\n\nb\n~~~\n\nAfter\n", ["~~~\na\n\nb\n~~~\n\n"], "After\n"],
    ["a longer fence holding a shorter one", "````\n```\n\nx\n```\n\n````\n\nAfter\n", ["````\n```\n\nx\n```\n\n````\n\n"], "After\n"],
    ["an HTML block whose end comes after blank lines", "<!--\n\n```\n\n-->\n\nAfter\n", ["<!--\n\n```\n\n-->\n\n"], "After\n"],
    ["a fence-like line inside a div", "<div>\n```\n</div>\n\nAfter\n", ["<div>\n```\n</div>\n\n"], "After\n"],
    ["a fence on a list item's marker line", "- ```\n  a\n\n  b\n  ```\n- next\n\nAfter\n", ["- ```\n  a\n\n  b\n  ```\n- next\n\n"], "After\n"],
    ["a list interrupting a paragraph, then its next item", "Steps:\n- a\n\n- b\n\nAfter\n", ["Steps:\n- a\n\n- b\n\n"], "After\n"],
    ["a quote's fence the quote leaves open", "> ```\n> a\n\nb\n", ["> ```\n> a\n\n"], "b\n"],
    ["indented code after a blank line", "    a\n\n    b\n\nc\n", ["    a\n\n    b\n\n"], "c\n"],
  ])("%s", (_name, text, finished, open) => {
    expect(split(text)).toEqual({ finished, open });
  });
});

describe("BlockSplitter cuts only where the parser ends every block", () => {
  // Lines that open, continue or end blocks in the ways most easily misread.
  const LINES = [
    "", "", "", "", "text", "more *text*", "- item", "* star", "+ plus", "1. one", "2) two", "-", "2.",
    "  two spaces", "    four spaces", "      six spaces", "\tafter a tab", "```", "```js", "````", "~~~", "~~~~",
    "  ```", "- ```", "> ```", "> quote", ">", "> - quoted item", "> > nested", "<div>", "</div>", "<!-- open",
    "close -->", "<pre>", "</pre>", "<custom-tag>", "<span>inline</span> text", "# heading", "===", "---", "***",
    "- - -", "| a | b |", "|---|---|",
  ];
  const draw = (text: string) => renderToStaticMarkup(renderMarkdown(text, {}, (url) => url));

  it("gives blocks that, parsed one by one, draw what the whole text draws", () => {
    const next = seededRandom(18);
    for (let round = 0; round < 400; round++) {
      const lines = Array.from({ length: 4 + Math.floor(next() * 14) }, () => LINES[Math.floor(next() * LINES.length)]);
      const text = `${lines.join("\n")}\n`;
      const { finished, open } = split(text);
      const byBlocks = [...finished, open].map(draw).join("\n");
      expect(withoutTopLevelLineBreaks(byBlocks), JSON.stringify(text)).toBe(withoutTopLevelLineBreaks(draw(text)));
    }
  }, 60_000);
});

describe("BlockSplitter", () => {
  const reply = [
    "# Plan\n\nFirst **step** with `code`.\n\n",
    "```ts\nconst a = 1;\n\nconst b = 2;\n```\n\n",
    "| a | b |\n|---|---|\n| 1 | 2 |\n\n",
    "- one\n\n- two\n  more\n\n",
    "> quote\n\nLast line",
  ].join("");

  it.each([1, 3, 10, 37])("gives the same blocks chunk by chunk (%d characters at a time) as in one go", (size) => {
    const splitter = new BlockSplitter();
    let seen: readonly string[] = [];
    for (let end = size; end < reply.length + size; end += size) {
      const { finished, open } = splitter.update(reply.slice(0, end));
      expect(finished.join("") + open).toBe(reply.slice(0, end));
      // Finished blocks never change once finished.
      expect(finished.slice(0, seen.length)).toEqual(seen);
      seen = finished;
    }
    expect(splitter.update(reply)).toEqual(split(reply));
  });

  it("keeps the same finished list while only the open block grows, so memoised blocks stay put", () => {
    const splitter = new BlockSplitter();
    const first = splitter.update("One.\n\nTwo");
    const second = splitter.update("One.\n\nTwo more");
    expect(second.finished).toBe(first.finished);
  });

  it("starts afresh when the text is replaced by one that does not continue it", () => {
    const splitter = new BlockSplitter();
    splitter.update("Old one.\n\nOld two\n");
    expect(splitter.update("New.\n\nText\n")).toEqual({ finished: ["New.\n\n"], open: "Text\n" });
  });
});

describe("paragraphs", () => {
  it.each([
    ["blank lines cut", "a\n\nb\nc\n\n\nd", ["a\n\n", "b\nc\n\n\n", "d"]],
    ["not inside a fence", "a\n```\nx\n\ny\n```\nb\n\nc", ["a\n```\nx\n\ny\n```\nb\n\n", "c"]],
    ["not inside a tilde fence or an HTML comment", "~~~\nx\n\ny\n~~~\n\n<!--\n\n-->\nc", ["~~~\nx\n\ny\n~~~\n\n", "<!--\n\n-->\nc"]],
    ["not inside indented code", "    x\n\n    y\n", ["    x\n\n    y\n"]],
    ["leading blank lines stay with the first paragraph", "\n\na\n\nb", ["\n\na\n\n", "b"]],
    ["empty", "", []],
  ])("%s", (_name, text, expected) => {
    const cut = paragraphs(text);
    expect(cut).toEqual(expected);
    expect(cut.join("")).toBe(text);
  });
});
