// A streamed reply must show finished text exactly as the complete reply shows it: the stream's
// own rules (blocks cut as text arrives, the open block's completion, reference definitions
// from other blocks) may only change how the unfinished end of the text looks. Checked over a
// corpus of Markdown constructs, each document streamed in several chunkings, with every frame
// on the way checked for anything that could run or leave the app.
import { act, cleanup, render } from "@testing-library/react";
import { renderToStaticMarkup } from "react-dom/server";
import { afterEach, describe, expect, it, vi } from "vitest";
import { AssistantMessageContent } from "./AssistantMessageContent";
import { FinishedBlock, OpenBlock } from "./StreamingReply";
import { seededRandom, withoutTopLevelLineBreaks } from "./testSupport";
import { StreamedBlocks } from "./useStreamingBlocks";

// Highlighting arrives asynchronously and is the same in both views; leaving it out keeps the
// comparison about the Markdown.
vi.mock("./highlighter", () => ({ highlightCode: () => new Promise(() => undefined), recentlyHighlighted: () => null }));

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const files = import.meta.glob<string>("./markdownCorpus/*.md", { query: "?raw", import: "default", eager: true });
const documents: Array<[string, string]> = Object.entries(files).map(([path, text]) => [path.replace(/^.*\/|\.md$/g, ""), text]);

/** Replies whose last line has no line break: the open block's completion sees them as they end. */
const endings: Array<[string, string]> = [
  ["balanced inline markup", "Done with **bold**, *em*, ~~struck~~ and `code`"],
  ["a tilde fence", "Code:\n\n~~~\n**kw and `tick\n~~~"],
  ["escaped markers", "Escaped \\`backtick, \\*star\\* and \\~\\~tilde\\~\\~"],
  ["a double-backtick span", "A ``double `tick` span`` ends it"],
  ["indented code", "Code:\n\n    indented **code at the end"],
  ["a thematic break", "Text\n\n***"],
  ["a break right under a paragraph", "Some text\n***"],
  ["a list", "- item one\n- item *two*"],
  ["a quote", "> quote with `code` and **bold**"],
  ["a table", "| a | b |\n|---|---|\n| *x* | `y` |"],
  ["a heading", "# Heading **strong**"],
  ["a link with underscores", "Text with a [link](https://example.com/a_b_) at the end"],
  ["an autolink with stars", "Text with an autolink <https://example.com/*x*>"],
  ["inline HTML with a star", 'Text with <span title="*">html</span>'],
  ["intraword and spaced stars", "foo*bar and a * b and snake_case_name"],
  ["a partly used delimiter run", "**foo* and *bar**"],
  ["an HTML comment", "Text\n\n<!-- comment -->"],
  ["a reference defined before", "[ref]: https://ref.example/\n\nSee [ref]"],
  ["a reference defined after", "See [ref]\n\n[ref]: https://ref.example/\n"],
  ["a hard break", "Hard break  \nat the end"],
  ["entities", "&ast;entity&ast; &amp; more"],
  ["a setext heading", "Title\n====="],
  ["a strong emphasis made of three stars", "***all of it***"],
  ["nested emphasis ending together", "**bold and *italic***"],
];

const corpus = [...documents, ...endings];

/** The lengths of text received after each chunk; the last is the whole text. */
function arrivals(length: number, chunking: number | "random", seed = 1): number[] {
  const next = chunking === "random" ? seededRandom(seed + length) : null;
  const ends: number[] = [];
  for (let end = 0; end < length; ) {
    end = Math.min(length, end + (next ? 1 + Math.floor(next() * 24) : (chunking as number)));
    ends.push(end);
  }
  return ends;
}

const CHUNKINGS: Array<number | "random"> = [1, 3, 10, "random"];

const UNSAFE_ELEMENTS = ["script", "iframe", "object", "embed", "style", "form", "base", "meta", "link"];
// Links lead to the web or within the app; images come from data or from the app's own host
// (a relative address).
const SAFE_VALUE: Record<string, RegExp> = { href: /^(?:https?:|#)/i, src: /^(?:data:image\/|(?![a-z][a-z0-9+.-]*:|\/\/))/i };

/** An attribute that could run code, load from outside or navigate away. */
function unsafeAttribute(name: string, value: string): boolean {
  const lower = name.toLowerCase();
  if (lower.startsWith("on") || lower === "srcdoc" || lower === "action" || lower === "formaction") return true;
  return SAFE_VALUE[lower] !== undefined && !SAFE_VALUE[lower].test(value);
}

const UNSAFE_ELEMENT = new RegExp(`<(${UNSAFE_ELEMENTS.join("|")})[\\s/>]`, "gi");
const ATTRIBUTE = /\s([\w:-]+)="([^"]*)"/g;

/**
 * Unsafe parts of server-rendered markup (which always quotes attribute values and escapes
 * quotes in text, so a pattern reads it reliably and much faster than a parser).
 */
function unsafeInMarkup(html: string): string[] {
  const found = [...html.matchAll(UNSAFE_ELEMENT)].map((match) => `<${match[1]}>`);
  for (const [, name, value] of html.matchAll(ATTRIBUTE)) {
    if (unsafeAttribute(name, value.replace(/&amp;/g, "&"))) found.push(`[${name}=${value}]`);
  }
  return found;
}

/** Unsafe parts of a page's content. */
function unsafeInPage(root: ParentNode): string[] {
  const found = [...root.querySelectorAll(UNSAFE_ELEMENTS.join(","))].map((element) => `<${element.tagName.toLowerCase()}>`);
  for (const element of root.querySelectorAll("*")) {
    for (const { name, value } of element.attributes) if (unsafeAttribute(name, value)) found.push(`[${name}=${value}]`);
  }
  return found;
}

const OPEN_WRAPPER = '<div class="velto-reply-open">';

function withoutOuterDiv(html: string, opening: string): string {
  expect(html.startsWith(opening) && html.endsWith("</div>")).toBe(true);
  return html.slice(opening.length, -"</div>".length);
}

function completeHtml(text: string): string {
  const html = renderToStaticMarkup(<AssistantMessageContent content={text} streaming={false} isLast />);
  return withoutTopLevelLineBreaks(withoutOuterDiv(html, '<div class="min-w-0 break-words text-sm">'));
}

// Finished blocks are drawn once and kept, as the component does, and checked once; open
// blocks recur across chunkings of the same document.
interface Drawn {
  html: string;
  unsafe: string[];
}
const drawnBlocks = new Map<string, Drawn>();
function drawn(key: string, draw: () => string): Drawn {
  let found = drawnBlocks.get(key);
  if (found === undefined) {
    const html = draw();
    drawnBlocks.set(key, (found = { html, unsafe: unsafeInMarkup(html) }));
  }
  return found;
}

/** What the streaming view shows for the text received so far. */
function streamedView(streamed: StreamedBlocks, text: string, now: number): Drawn[] {
  const { finished, open } = streamed.read(text, now).blocks;
  const parts = finished.map((block) => drawn(`finished\u0000${block}`, () => renderToStaticMarkup(<FinishedBlock text={block} />)));
  if (open.trim() !== "") parts.push(drawn(`open\u0000${open}`, () => withoutOuterDiv(renderToStaticMarkup(<OpenBlock text={open} />), OPEN_WRAPPER)));
  return parts;
}

// Each case draws a document hundreds of times; on a loaded two-core machine that can take
// several seconds.
describe.each(corpus)("a streamed reply: %s", { timeout: 30_000 }, (_name, text) => {
  it.each(CHUNKINGS)("shows, once all of it has arrived in chunks of %s, what the complete reply shows, and nothing unsafe on the way", (chunking) => {
    const streamed = new StreamedBlocks();
    let now = 0;
    let view: Drawn[] = [];
    const ends = arrivals(text.length, chunking);
    for (const end of ends) {
      // Frames far enough apart that the open block is drawn with every chunk.
      now += 1_000;
      // One character at a time cuts blocks at every place there is; drawing every one of those
      // prefixes costs seconds per document and adds little to the safety checks of the other
      // chunkings, so that run draws only what it ends with.
      if (chunking === 1 && end !== text.length) {
        streamed.read(text.slice(0, end), now);
        continue;
      }
      view = streamedView(streamed, text.slice(0, end), now);
      expect(view.flatMap((part) => part.unsafe), `after ${end} characters`).toEqual([]);
    }
    expect(withoutTopLevelLineBreaks(view.map((part) => part.html).join(""))).toBe(completeHtml(text));
  });
});

describe("the streaming component", () => {
  /** The reply's markup inside its frame, without the wrappers that only streaming adds. */
  function contentHtml(container: HTMLElement): string {
    const copy = container.firstElementChild!.cloneNode(true) as HTMLElement;
    for (const wrapper of copy.querySelectorAll(".velto-reply-streaming, .velto-reply-open")) wrapper.replaceWith(...wrapper.childNodes);
    return withoutTopLevelLineBreaks(copy.innerHTML);
  }

  it.each(corpus)(
    "ends %s, streamed in chunks of random sizes, where the complete reply starts, frame by frame as a window draws it",
    (name, text) => {
      vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "requestAnimationFrame", "cancelAnimationFrame", "performance"] });
      const { container, rerender, unmount } = render(<AssistantMessageContent content="" streaming isLast />);
      for (const end of arrivals(text.length, "random", 7)) {
        rerender(<AssistantMessageContent content={text.slice(0, end)} streaming isLast />);
        act(() => vi.advanceTimersByTime(16));
        expect(unsafeInPage(container), `${name} after ${end} characters`).toEqual([]);
      }
      // Text the pace held back is drawn once the wait is over.
      act(() => vi.advanceTimersByTime(1_000));
      const streamedView = contentHtml(container);
      unmount();
      const complete = render(<AssistantMessageContent content={text} streaming={false} isLast />);
      expect(streamedView, name).toBe(contentHtml(complete.container));
      complete.unmount();
    },
  );
});
