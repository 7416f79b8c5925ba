import { describe, expect, test } from "vitest";
import { parseSearchListing } from "./searchResults";
import { CARD_OUTPUT_LIMIT, decodeEntities, readOutput, safeLink } from "./toolOutput";

const envelope = (text: string) => `<untrusted_tool_output source="web_search">${text}</untrusted_tool_output>`;

describe("reading hostile outputs", () => {
  test.each<[string, unknown, { json?: unknown; text?: string; lines?: string[] }]>([
    ["JSON", '{"a": 1, "b": [true, null]}', { json: { a: 1, b: [true, null] } }],
    ["JSON cut inside a string keeps the fields before it", '{"count": 2, "items": [{"t": "one"}, {"t": "tw', { json: { count: 2, items: [{ t: "one" }, {}] } }],
    ["JSON cut inside a number leaves the number out", '{"a": "x", "n": 12', { json: { a: "x" } }],
    ["JSON cut inside a literal", '[1, 2, tr', { json: [1, 2] }],
    ["JSON cut after a key", '{"a": 1, "b"', { json: { a: 1 } }],
    ["JSON cut inside an escape", '{"a": "x\\', { json: {} }],
    ["broken JSON is read as lines", '{"a": 1,, "b": 2}\nsecond', { json: undefined, lines: ['{"a": 1,, "b": 2}', "second"] }],
    ["JSON followed by more text is text", '{"a": 1} and more', { json: undefined, text: '{"a": 1} and more' }],
    ["JSON of an unexpected shape is still only data", "[1, [2, [3]]]", { json: [1, [2, [3]]] }],
    ["an object given as a value", { status: 200, body: "ok" }, { json: { status: 200, body: "ok" } }],
    ["a number given as a value", 42, { json: undefined, text: "42" }],
    ["nothing at all", undefined, { json: undefined, text: "", lines: [""] }],
    ["a value that cannot be written out", { toJSON: () => { throw new Error("no"); } }, { json: undefined, text: "[object Object]" }],
    ["the envelope is taken off", envelope('{"a": 1}'), { json: { a: 1 } }],
    ["an envelope cut before its end", '<untrusted_tool_output source="x">line one\nline two', { json: undefined, lines: ["line one", "line two"] }],
    ["only a leading envelope counts", `note ${envelope("x")}`, { text: `note ${envelope("x")}` }],
    ["content parts are joined", { content: [{ type: "text", text: "one" }, { type: "image" }, { type: "text", text: "two" }] }, { json: undefined, lines: ["one", "two"] }],
    ["content parts that hold JSON", JSON.stringify({ content: [{ type: "text", text: '{"n": 3}' }] }), { json: { n: 3 } }],
    ["HTML stays text", '<script>alert(1)</script><a href="javascript:alert(1)">x</a>', { json: undefined, text: '<script>alert(1)</script><a href="javascript:alert(1)">x</a>' }],
    ["Windows line ends", "a\r\nb", { lines: ["a", "b"] }],
  ])("%s", (_case, output, expected) => {
    const read = readOutput(output);
    if ("json" in expected) expect(read.json).toEqual(expected.json);
    if (expected.text !== undefined) expect(read.text).toBe(expected.text);
    if (expected.lines !== undefined) expect(read.lines).toEqual(expected.lines);
  });

  test.each<[string, string]>([
    ["five megabytes of text", "x".repeat(5_000_000)],
    ["five megabytes of nesting", "[".repeat(5_000_000)],
    ["a long JSON reply cut at the limit", JSON.stringify({ items: Array.from({ length: 5000 }, (_, i) => ({ id: i, name: `item ${i}` })) })],
  ])("%s is cut to what a card keeps and read without failing", (_case, output) => {
    const read = readOutput(output);
    expect(read.text.length).toBeLessThanOrEqual(CARD_OUTPUT_LIMIT);
  });

  test("a long JSON reply cut at the limit still yields its first items", () => {
    const output = JSON.stringify({ items: Array.from({ length: 5000 }, (_, i) => ({ id: i })) });
    const items = (readOutput(output).json as { items: { id: number }[] }).items;
    expect(items.length).toBeGreaterThan(100);
    expect(items.slice(0, 3)).toEqual([{ id: 0 }, { id: 1 }, { id: 2 }]);
  });
});

describe("links", () => {
  test.each<[string, string | undefined]>([
    ["https://example.com/a?b=1", "https://example.com/a?b=1"],
    ["http://example.com/", undefined],
    ["javascript:alert(1)", undefined],
    ["JavaScript:alert(1)//https://x", undefined],
    ["data:text/html,<script>alert(1)</script>", undefined],
    ["https://bucket.example.com/f.pdf?signature=abc", undefined],
    ["https://bucket.example.com/f.pdf?Signature=abc", undefined],
    ["https://bucket.example.com/f.pdf?X-Amz-Credential=abc", undefined],
    ["https://example.com/f?sig=1", undefined],
    ["https://example.com/f?token=1", undefined],
    ["https://example.com/f?access_token=1", undefined],
    ["https://example.com/f?expires=1", undefined],
    ["https://example.com/signed/f.pdf", undefined],
    ["https://example.com/design/signed-off.pdf", "https://example.com/design/signed-off.pdf"],
    ["https://user:pass@example.com/", undefined],
    ["not a link", undefined],
  ])("%s", (link, shown) => {
    expect(safeLink(link)).toBe(shown);
  });
});

describe("search listings", () => {
  test("results are read up to the pages read in full, entities decoded", () => {
    const text = [
      "Answer: Lisbon is &quot;sunny&quot;",
      "1. Caf&eacute; &amp; bar &#8212; &lt;b&gt;",
      "https://www.example.com/cafe",
      "Open late &#x2014; book ahead",
      "Image: https://img.example.com/c.jpg",
      "2. No address on the next line",
      "just words",
      "3. Second",
      "https://example.org/two",
      "[1] Page text:",
      "4. Inside a page",
      "https://example.net/inside",
    ].join("\n");
    expect(parseSearchListing(text)).toEqual({
      answer: 'Lisbon is "sunny"',
      results: [
        { title: "Caf&eacute; & bar — <b>", url: "https://www.example.com/cafe", snippet: "Open late — book ahead", image: "https://img.example.com/c.jpg" },
        { title: "Second", url: "https://example.org/two" },
      ],
    });
  });

  test.each([["&#0;"], ["&#x110000;"], ["&bogus;"]])("an entity that names no character stays as written: %s", (entity) => {
    expect(decodeEntities(entity)).toBe(entity);
  });
});
