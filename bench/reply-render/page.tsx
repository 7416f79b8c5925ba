// The page side of the streaming reply benchmark: the real renderer fed a long reply in
// 10-character chunks, each chunk in a task of its own (as chunks from the socket arrive; with
// the "frame" pace one chunk per frame, as a slow engine sees them) and rendered at once, against
// one render of the final text. The renderer draws the open block in animation frames and
// timers; those callbacks are timed here too, so every piece of rendering work, with the layout
// it causes, is counted.
import { flushSync } from "react-dom";
import { createRoot, type Root } from "react-dom/client";
import { AssistantMessageContent } from "../../web/chat/rendering/AssistantMessageContent";
import { benchReply } from "./replyText";
import { nextTask } from "../support/nextTask";

export interface StreamFigures {
  length: number;
  chunks: number;
  /** Sum of the chunk renders (render, commit and layout). */
  chunkMs: number;
  frames: number;
  /** Sum of the frame callbacks and timers (the open block's render, commit and layout). */
  frameMs: number;
  /** The longest single update: a chunk render or a frame callback. */
  longestMs: number;
  /** From the first chunk to the last frame, highlighting and painting included. */
  wallMs: number;
  /** One render of the final text in a fresh view (median of three). */
  oneRenderMs: number;
  /** Highlighted code blocks in the final view (the grammars worked). */
  highlightedBlocks: number;
}

let frameMs = 0;
let frames = 0;
let longestFrameMs = 0;
function timed(callback: () => void): void {
  const started = performance.now();
  callback();
  void document.body.offsetHeight;
  const spent = performance.now() - started;
  frameMs += spent;
  frames += 1;
  longestFrameMs = Math.max(longestFrameMs, spent);
}
const requestFrame = window.requestAnimationFrame.bind(window);
window.requestAnimationFrame = (callback) => requestFrame((time) => timed(() => callback(time)));
// The renderer may hold text back and draw it from a timer; that drawing counts too.
const wait = window.setTimeout.bind(window);
window.setTimeout = ((callback: () => void, ms?: number) => wait(() => timed(callback), ms)) as typeof window.setTimeout;

const nextFrame = () => new Promise<void>((resolve) => requestFrame(() => resolve()));

function mount(): { root: Root; host: HTMLElement } {
  const host = document.createElement("div");
  host.style.width = "720px";
  document.body.append(host);
  return { root: createRoot(host), host };
}

function timedRender(root: Root, host: HTMLElement, content: string, streaming: boolean): number {
  const started = performance.now();
  flushSync(() => root.render(<AssistantMessageContent content={content} streaming={streaming} isLast />));
  void host.offsetHeight;
  return performance.now() - started;
}

async function settleHighlighting(host: HTMLElement): Promise<number> {
  // Grammars load and tokens arrive asynchronously; wait until the count stops growing.
  let last = -1;
  for (let quiet = 0; quiet < 5; ) {
    await new Promise((resolve) => wait(resolve, 20));
    const now = host.querySelectorAll("code span[style]").length;
    quiet = now === last ? quiet + 1 : 0;
    last = now;
  }
  return host.querySelectorAll("code:has(span[style])").length;
}

function oneRender(text: string): number {
  const { root, host } = mount();
  const spent = timedRender(root, host, text, false);
  root.unmount();
  host.remove();
  return spent;
}

declare global {
  interface Window {
    warmUp(): Promise<void>;
    measureStream(options: { length: number; chunk: number; pace: "task" | "frame" }): Promise<StreamFigures>;
  }
}

window.warmUp = async () => {
  // Grammars and themes load on first use; load them, and let the engine compile the hot
  // paths, before timing anything.
  const { root, host } = mount();
  timedRender(root, host, benchReply(20_000), false);
  await settleHighlighting(host);
  root.unmount();
  host.remove();
};

window.measureStream = async ({ length, chunk, pace }) => {
  const text = benchReply(length);
  const { root, host } = mount();
  let chunkMs = 0;
  let longestMs = 0;
  let chunks = 0;
  frameMs = 0;
  frames = 0;
  longestFrameMs = 0;
  const wallStarted = performance.now();
  for (let end = chunk; end < text.length + chunk; end += chunk) {
    const spent = timedRender(root, host, text.slice(0, end), true);
    chunkMs += spent;
    longestMs = Math.max(longestMs, spent);
    chunks += 1;
    await (pace === "frame" ? nextFrame() : nextTask());
  }
  // The last chunk's frame, and the text the renderer may still hold back.
  await new Promise((resolve) => wait(resolve, 150));
  await nextFrame();
  await nextFrame();
  const wallMs = performance.now() - wallStarted;
  longestMs = Math.max(longestMs, longestFrameMs);
  const streamFrames = { frames, frameMs };
  timedRender(root, host, text, false);
  const highlightedBlocks = await settleHighlighting(host);
  root.unmount();
  host.remove();
  await nextTask();

  const renders = [oneRender(text), oneRender(text), oneRender(text)].sort((a, b) => a - b);
  return { length: text.length, chunks, chunkMs, ...streamFrames, longestMs, wallMs, oneRenderMs: renders[1], highlightedBlocks };
};
