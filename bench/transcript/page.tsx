// The page side of the transcript benchmark: the real Transcript view inside a chat context
// that holds a generated thread, with hooks to time the first paint, scrolling through the
// thread and a reply streaming into its end.
import { useState } from "react";
import { createRoot, type Root } from "react-dom/client";
import { flushSync } from "react-dom";
import "../../web/styles.css";
import { AgentChatContext, type AgentChatContextValue, type AgentChatValue } from "../../web/chat/agentChatContext";
import type { ChatController } from "../../web/chat/chatController";
import { Transcript } from "../../web/chat/transcript/view/Transcript";
import { chatValue } from "../../web/chat/testing/chatValue";
import type { ChatMessage, ChatStatus } from "../../web/chat/types";

const REPLY_PARTS = [
  "Here is what I found in your files. The **quarterly report** is in the shared folder, and the notes from Tuesday list three open points.",
  "1. Confirm the venue for the offsite\n2. Send the budget to Ana\n3. Book the flights before Friday",
  "```ts\nexport function total(items: number[]): number {\n  return items.reduce((sum, item) => sum + item, 0);\n}\n```",
  "| Item | Cost |\n| --- | --- |\n| Venue | 1,200 |\n| Catering | 640 |",
  "> The client asked for the draft by the end of the week.",
  "I also drafted a reply to the supplier; it is saved as a draft in Gmail so you can check it before it goes out.",
];

/** A thread of `count` messages: questions, tool steps and replies of varied shape and length. */
export function generateThread(count: number): ChatMessage[] {
  const messages: ChatMessage[] = [];
  let time = Date.UTC(2026, 0, 1, 8);
  for (let i = 0; messages.length < count; i += 1) {
    time += 60_000;
    messages.push({ id: `u-${i}`, role: "user", content: `Question ${i}: can you look into item ${i} and tell me what changed?`, createdAt: time });
    if (messages.length >= count) break;
    if (i % 3 === 0) {
      messages.push({
        id: `t-${i}`,
        role: "assistant",
        content: "",
        createdAt: time + 1_000,
        tools: [
          { id: `tool-${i}-a`, name: "vault", status: "done", batch: 0, detail: `item ${i}`, summary: "3 found" },
          { id: `tool-${i}-b`, name: "web_search", status: "done", batch: 1, detail: `news about item ${i}` },
        ],
      });
      if (messages.length >= count) break;
    }
    const parts = REPLY_PARTS.slice(0, 1 + (i % REPLY_PARTS.length));
    messages.push({ id: `a-${i}`, role: "assistant", content: parts.join("\n\n"), createdAt: time + 5_000, durationMs: 4_000 + (i % 7) * 1_000 });
  }
  return messages;
}

const noop = () => {};

function benchChatValue(messages: readonly ChatMessage[], status: ChatStatus): AgentChatValue {
  return chatValue({
    status,
    session: {
      current: { sessionId: "bench", resumed: true, messageCount: messages.length, incognito: false },
      activeSessionId: "bench",
      messages,
      openCounter: 1,
    },
  });
}

const controller = { subscribe: () => noop } as unknown as ChatController;
let update: (messages: readonly ChatMessage[], status: ChatStatus) => void = noop;

function Host({ initial }: { initial: readonly ChatMessage[] }) {
  const [state, setState] = useState<AgentChatContextValue>(() => ({ controller, value: benchChatValue(initial, "connected") }));
  update = (messages, status) => setState({ controller, value: benchChatValue(messages, status) });
  return (
    <AgentChatContext.Provider value={state}>
      <div style={{ height: "100vh", display: "flex", flexDirection: "column" }}>
        <Transcript className="flex-1" />
      </div>
    </AgentChatContext.Provider>
  );
}

const frame = () => new Promise<number>((resolve) => requestAnimationFrame(resolve));
/** Resolves once the frame after the next one has started: the work before it has been painted. */
const painted = async () => {
  await frame();
  await frame();
};

let root: Root | null = null;
let thread: ChatMessage[] = [];

const scroller = () => document.querySelector<HTMLElement>('[data-testid="transcript-scroll"]')!;

declare global {
  interface Window {
    mountThread(count: number): Promise<{ firstPaintMs: number; rowsDrawn: number }>;
    scrollThrough(steps: number, stepPx: number): Promise<{ frameMs: number[]; reachedTop: boolean }>;
    streamReply(deltas: number): Promise<{ updateMs: number[] }>;
  }
}

window.mountThread = async (count) => {
  root?.unmount();
  document.body.innerHTML = '<div id="root"></div>';
  thread = generateThread(count);
  const started = performance.now();
  root = createRoot(document.getElementById("root")!);
  flushSync(() => root!.render(<Host initial={thread} />));
  await painted();
  const firstPaintMs = performance.now() - started;
  // Let the measuring settle before anything else is timed.
  await painted();
  return { firstPaintMs, rowsDrawn: document.querySelectorAll("[data-row-key]").length };
};

window.scrollThrough = async (steps, stepPx) => {
  const element = scroller();
  const frameMs: number[] = [];
  // Only frames in which the list moved count: a short thread reaches its top early.
  for (let i = 0; i < steps && element.scrollTop > 0; i += 1) {
    const before = performance.now();
    element.scrollTop = Math.max(0, element.scrollTop - stepPx);
    element.dispatchEvent(new Event("scroll"));
    await frame();
    frameMs.push(performance.now() - before);
  }
  return { frameMs, reachedTop: element.scrollTop === 0 };
};

window.streamReply = async (deltas) => {
  const updateMs: number[] = [];
  let messages: ChatMessage[] = [...thread, { id: "live", role: "assistant", content: "", createdAt: Date.now() }];
  for (let i = 0; i < deltas; i += 1) {
    const last = messages[messages.length - 1];
    messages = [...messages.slice(0, -1), { ...last, content: `${last.content}word${i} ` }];
    const before = performance.now();
    flushSync(() => update(messages, "streaming"));
    updateMs.push(performance.now() - before);
    await frame();
  }
  return { updateMs };
};
