import { describe, expect, test } from "vitest";
import { createRunEventParser } from "./runEventParser";

const bytes = (text: string) => new TextEncoder().encode(text);

function parseInChunks(chunks: Uint8Array[]) {
  const parser = createRunEventParser();
  return [...chunks.flatMap((chunk) => parser.push(chunk)), ...parser.end()];
}

const output = (seq: number, text: string) => ({ seq, kind: "step-output", run_id: "r1", step_id: "agent1", payload: { text } });

// One stream with everything that can be cut badly: a keep-alive comment, id lines, CRLF line
// ends, an event spread over two data lines, a block that is not JSON, multi-byte characters
// (two, three and four bytes) and "data:" without its space.
const STREAM =
  ": keep-alive\n\n" +
  `id: 1\r\ndata: ${JSON.stringify({ seq: 1, kind: "run-start", run_id: "r1", payload: {} })}\r\n\r\n` +
  `id: 2\ndata: {"seq":2,"kind":"step-output","run_id":"r1",\ndata: "step_id":"agent1","payload":{"text":"Grüße € 🙂"}}\n\n` +
  "data: {not json\n\n" +
  `data:${JSON.stringify(output(3, "naïve\nline"))}\n\n` +
  `id: 4\rdata: ${JSON.stringify(output(4, "end"))}\r\r`;

const EXPECTED = [
  { seq: 1, kind: "run-start", run_id: "r1", payload: {} },
  output(2, "Grüße € 🙂"),
  output(3, "naïve\nline"),
  output(4, "end"),
];

describe("run event parser", () => {
  test("the whole stream at once", () => {
    expect(parseInChunks([bytes(STREAM)])).toEqual(EXPECTED);
  });

  test("cut once at every byte gives the same events", () => {
    const all = bytes(STREAM);
    for (let cut = 1; cut < all.length; cut++) {
      expect(parseInChunks([all.subarray(0, cut), all.subarray(cut)]), `cut at ${cut}`).toEqual(EXPECTED);
    }
  });

  test("one byte at a time gives the same events", () => {
    const all = bytes(STREAM);
    expect(parseInChunks(Array.from(all, (_, i) => all.subarray(i, i + 1)))).toEqual(EXPECTED);
  });

  test.each([
    { name: "an event waits for its blank line", chunks: [`data: ${JSON.stringify(output(5, "x"))}\n`], events: [] },
    { name: "a CR then LF is one line end, not a blank line", chunks: [`data: ${JSON.stringify(output(5, "x"))}\r`, "\n"], events: [] },
    { name: "a body that ends on CR CR", chunks: [`data: ${JSON.stringify(output(5, "x"))}\r`, "\r"], events: [output(5, "x")] },
    { name: "CRLF pair split across chunks", chunks: [`data: ${JSON.stringify(output(5, "x"))}\r`, "\n\r", "\n"], events: [output(5, "x")] },
    { name: "a block without data", chunks: ["id: 9\nevent: ping\n\n"], events: [] },
    { name: "JSON that is not an event", chunks: ['data: {"hello":1}\n\n', "data: 42\n\n", "data: null\n\n"], events: [] },
  ])("$name", ({ chunks, events }) => {
    expect(parseInChunks(chunks.map(bytes))).toEqual(events);
  });
});
