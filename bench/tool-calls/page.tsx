// The page side of the tool-call benchmark: one live message's tool calls drawn by the real
// ToolContext, fed by the real transcript reducer one event at a time (a call, then its result),
// each update timed from the event to the committed render.
import { useState } from "react";
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import "../../web/styles.css";
import { applyTranscriptEvent, emptyTranscriptState, type TranscriptEvent, type TranscriptState } from "../../web/chat/transcript/transcriptReducer";
import { ToolContext } from "../../web/chat/tools/ToolContext";
import type { ToolEntry } from "../../web/chat/types";

// Calls of several kinds, with outputs their cards read.
const CALLS: [string, Record<string, unknown>, string][] = [
  ["web_search", { query: "flights to Lisbon" }, "1. Flights\nhttps://a.example/flights\nCheap flights\n2. More\nhttps://b.example/\nMore flights"],
  ["vault", { action: "search", query: "passport" }, '{"results": [{"id": "01", "name": "passport.pdf"}]}'],
  ["gmail_read", { q: "from:airline" }, '{"messages": [{"subject": "Booking", "from": "TAP"}]}'],
  ["execute_code", { code: "print(1)" }, '{"stdout": "1", "exit_code": 0}'],
  ["http_request", { url: "https://api.example.com/x" }, '{"status": 200, "body": {"ok": true}}'],
  ["settings", { action: "get" }, "{}"],
];

function events(count: number): TranscriptEvent[] {
  const list: TranscriptEvent[] = [];
  for (let i = 0; i < count; i += 1) {
    const [name, args, output] = CALLS[i % CALLS.length];
    const callId = `call-${i}`;
    list.push({ type: "toolCall", call: { name, args, callId }, id: `tool-${i}`, messageId: "m", now: 0 });
    list.push({ type: "toolResult", result: { name, callId, success: i % 11 !== 5, output, reason: "quota" } });
  }
  return list;
}

let show: (tools: readonly ToolEntry[]) => void = () => {};

function Host({ verbose }: { verbose: boolean }) {
  const [tools, setTools] = useState<readonly ToolEntry[]>([]);
  show = setTools;
  return <ToolContext tools={tools} live verbose={verbose} />;
}

const frame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));

let root: Root | null = null;

declare global {
  interface Window {
    playCalls(count: number, verbose: boolean): Promise<{ updateMs: number[] }>;
  }
}

window.playCalls = async (count, verbose) => {
  root?.unmount();
  document.body.innerHTML = '<div id="root" style="width: 760px"></div>';
  root = createRoot(document.getElementById("root")!);
  flushSync(() => root!.render(<Host verbose={verbose} />));
  let state: TranscriptState = emptyTranscriptState([{ id: "u", role: "user", content: "Go", createdAt: 0 }]);
  const updateMs: number[] = [];
  for (const event of events(count)) {
    state = applyTranscriptEvent(state, event);
    const tools = state.messages[state.messages.length - 1].tools ?? [];
    const before = performance.now();
    flushSync(() => show(tools));
    updateMs.push(performance.now() - before);
    await frame();
  }
  return { updateMs };
};
