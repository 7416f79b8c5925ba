// Batches entry texts for the log file. Writing each record through the native command would
// cost a round trip per console line; the queue sends at most every 5 s, or at once when 50
// texts wait, and a failed write puts its texts back in front so nothing is lost or reordered.

export const FLUSH_AT = 50;
export const FLUSH_DELAY_MS = 5_000;

export interface FileQueueOptions {
  append(lines: string[]): Promise<void>;
  flushAt?: number;
  delayMs?: number;
  now?: () => number;
}

export interface FileQueue {
  enqueue(text: string): void;
  /** Sends everything queued; resolves once it is written or back in the queue. */
  flush(): Promise<void>;
  /** Drops the queued texts and the timer. */
  clear(): void;
  pending(): readonly string[];
}

export function createFileQueue({ append, flushAt = FLUSH_AT, delayMs = FLUSH_DELAY_MS, now = Date.now }: FileQueueOptions): FileQueue {
  let queue: string[] = [];
  let timer: ReturnType<typeof setTimeout> | undefined;
  // When the quiet period ends. Every text moves it; the one armed timer re-arms itself until
  // it is reached, which behaves like restarting the timer per text without paying for a
  // clearTimeout and setTimeout on every console line of a streaming reply.
  let dueAt = 0;
  // Writes go one after another, so a retried batch can never land after a later one.
  let writing: Promise<void> | null = null;
  // Bumped by clear(): a write that fails after the log was cleared must not bring its texts back.
  let generation = 0;

  const cancelTimer = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };
  const arm = (wait: number) => {
    timer = setTimeout(() => {
      timer = undefined;
      const left = dueAt - now();
      if (left > 0) arm(left);
      else void flush();
    }, wait);
  };
  const restartTimer = () => {
    dueAt = now() + delayMs;
    if (timer === undefined) arm(delayMs);
  };

  async function send(): Promise<void> {
    if (queue.length === 0) return;
    const batch = queue;
    const sentIn = generation;
    queue = [];
    try {
      await append(batch);
    } catch {
      if (sentIn !== generation) return;
      queue = batch.concat(queue);
      restartTimer();
    }
  }

  function flush(): Promise<void> {
    cancelTimer();
    // When nothing is being written the command is sent right here, synchronously: on
    // "pagehide" there may be no later turn of the event loop.
    const next = writing ? writing.then(send) : send();
    const settled = next.finally(() => {
      if (writing === settled) writing = null;
    });
    writing = settled;
    return settled;
  }

  return {
    enqueue(text) {
      queue.push(text);
      if (queue.length >= flushAt) void flush();
      else restartTimer();
    },
    flush,
    clear() {
      generation += 1;
      queue = [];
      cancelTimer();
    },
    pending: () => queue,
  };
}
