// One run's live stream: it starts after the highest known `seq`, hands events over in 50 ms
// batches, and when the connection fails or ends early it reconnects from the last event seen
// (waiting 1, 2, 4, 8 and 16 s). After the fifth failed attempt it gives up and the view polls.
// Every attempt carries a generation number, so a superseded attempt's results are ignored.
import { createRunEventParser } from "./runEventParser";
import type { RunEvent } from "./types";

export type RunStreamState = "connecting" | "open" | "closed" | "error";

export const RUN_STREAM_BATCH_MS = 50;
export const RUN_STREAM_MAX_ATTEMPTS = 5;
const FIRST_RETRY_MS = 1000;

const SETTLING_KINDS = new Set(["run-finish", "run-failed", "canceled", "suspended"]);

export interface RunStreamOptions {
  /** The highest `seq` among the events already known. */
  afterSeq: number;
  /** Whether the cached run has finished (then nothing is opened). */
  isTerminal: () => boolean;
  /** Whether the cached run is finished or waits for a person. */
  isSettled: () => boolean;
  open: (afterSeq: number, signal: AbortSignal) => Promise<Response>;
  onBatch: (events: RunEvent[]) => void;
  onState: (state: RunStreamState) => void;
  /** The stream is over (settled run, or given up): read the run and its events again. */
  onSettle: () => void;
  timers?: { set: (run: () => void, ms: number) => unknown; clear: (handle: unknown) => void };
}

export interface RunStream {
  close(): void;
}

export function startRunStream(options: RunStreamOptions): RunStream {
  const timers = options.timers ?? { set: (run, ms) => setTimeout(run, ms), clear: (handle) => clearTimeout(handle as number) };
  let highestSeq = options.afterSeq;
  const seen = new Set<number>();
  let queue: RunEvent[] = [];
  let batchTimer: unknown = null;
  let retryTimer: unknown = null;
  let generation = 0;
  let failures = 0;
  let controller: AbortController | null = null;
  let stopped = false;

  function flush() {
    if (batchTimer !== null) timers.clear(batchTimer);
    batchTimer = null;
    if (queue.length === 0) return;
    const batch = queue;
    queue = [];
    options.onBatch(batch);
  }

  function take(events: RunEvent[]): boolean {
    let settling = false;
    for (const event of events) {
      if (seen.has(event.seq) || event.seq <= options.afterSeq) continue;
      seen.add(event.seq);
      highestSeq = Math.max(highestSeq, event.seq);
      queue.push(event);
      if (SETTLING_KINDS.has(event.kind)) settling = true;
    }
    if (queue.length > 0 && batchTimer === null) batchTimer = timers.set(flush, RUN_STREAM_BATCH_MS);
    return settling;
  }

  function finish(state: "closed" | "error") {
    stopped = true;
    flush();
    options.onState(state);
    options.onSettle();
  }

  function retry(attempt: number) {
    if (attempt !== generation || stopped) return;
    failures += 1;
    if (failures > RUN_STREAM_MAX_ATTEMPTS) return finish("error");
    options.onState("connecting");
    retryTimer = timers.set(() => void connect(), FIRST_RETRY_MS * 2 ** (failures - 1));
  }

  async function connect() {
    retryTimer = null;
    const attempt = ++generation;
    controller?.abort();
    const own = (controller = new AbortController());
    let settled = false;
    try {
      const response = await options.open(highestSeq, own.signal);
      if (attempt !== generation) return;
      if (!response.ok || !response.body) return retry(attempt);
      failures = 0;
      options.onState("open");
      const parser = createRunEventParser();
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (attempt !== generation) return;
        if (done) break;
        settled = take(parser.push(value)) || settled;
      }
      settled = take(parser.end()) || settled;
    } catch {
      if (attempt === generation) retry(attempt);
      return;
    }
    flush();
    if (settled || options.isSettled()) finish("closed");
    else retry(attempt);
  }

  if (options.isTerminal()) {
    options.onState("closed");
  } else {
    options.onState("connecting");
    void connect();
  }

  return {
    close() {
      stopped = true;
      generation += 1;
      controller?.abort();
      if (retryTimer !== null) timers.clear(retryTimer);
      if (batchTimer !== null) timers.clear(batchTimer);
      queue = [];
    },
  };
}
