// Server-sent run events from a byte stream that may be cut anywhere: inside a UTF-8
// character, between "\r" and "\n", in the middle of "data:". Blocks end at a blank line; the
// "data:" lines of a block joined by line breaks are one JSON run event. Comments (the
// service's keep-alives), "id:" lines and blocks that do not parse are passed over.
import type { RunEvent } from "./types";

function eventOf(block: string): RunEvent | null {
  const data = block
    .split("\n")
    .filter((line) => line.startsWith("data:"))
    .map((line) => line.slice(line.startsWith("data: ") ? 6 : 5));
  if (data.length === 0) return null;
  try {
    const event = JSON.parse(data.join("\n")) as RunEvent;
    return event && typeof event === "object" && typeof event.seq === "number" && typeof event.kind === "string" ? event : null;
  } catch {
    return null;
  }
}

export interface RunEventParser {
  /** The events completed by this chunk. */
  push(chunk: Uint8Array): RunEvent[];
  /** The events the end of the body completes (a final "\r" it was holding back). */
  end(): RunEvent[];
}

export function createRunEventParser(): RunEventParser {
  const decoder = new TextDecoder();
  let pending = "";
  const take = (text: string, final: boolean): RunEvent[] => {
    pending += text;
    // A "\r" at the very end may be the first half of "\r\n": wait for the next chunk.
    const held = !final && pending.endsWith("\r") ? 1 : 0;
    const ready = pending.slice(0, pending.length - held).replace(/\r\n?/g, "\n");
    const blocks = ready.split("\n\n");
    pending = blocks.pop()! + pending.slice(pending.length - held);
    return blocks.map(eventOf).filter((event): event is RunEvent => event !== null);
  };
  return {
    push: (chunk) => take(decoder.decode(chunk, { stream: true }), false),
    end: () => take(decoder.decode(), true),
  };
}
