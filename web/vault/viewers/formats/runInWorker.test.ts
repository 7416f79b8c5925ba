import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CONVERSION_FAILED_TEXT, TOO_SLOW_TEXT } from "./previewRefusal";
import { runInWorker } from "./runInWorker";

/** Stands in for a worker: records what it was sent and whether it was ended; the test answers for it. */
class FakeWorker {
  onmessage: ((event: MessageEvent) => void) | null = null;
  onerror: ((event: ErrorEvent) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  sent: Array<{ message: unknown; transfer: Transferable[] }> = [];
  terminated = false;
  postMessage(message: unknown, transfer: Transferable[]) {
    this.sent.push({ message, transfer });
  }
  terminate() {
    this.terminated = true;
  }
  reply(data: unknown) {
    this.onmessage?.({ data } as MessageEvent);
  }
}

function start(timeLimitMs = 1_000) {
  const worker = new FakeWorker();
  const bytes = new ArrayBuffer(4);
  const result = runInWorker<string>(worker as unknown as Worker, bytes, [bytes], timeLimitMs);
  return { worker, bytes, result };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("runInWorker", () => {
  it("hands over the request and its bytes, resolves with the reply and ends the worker", async () => {
    const { worker, bytes, result } = start();
    expect(worker.sent).toEqual([{ message: bytes, transfer: [bytes] }]);
    worker.reply({ ok: true, value: "<p>done</p>" });
    await expect(result).resolves.toBe("<p>done</p>");
    expect(worker.terminated).toBe(true);
  });

  it.each([
    ["the worker's refusal, in its own words", (worker: FakeWorker) => worker.reply({ ok: false, message: "The database is damaged." }), "The database is damaged."],
    ["a worker that failed to load or threw", (worker: FakeWorker) => worker.onerror?.({ preventDefault() {} } as ErrorEvent), CONVERSION_FAILED_TEXT],
    ["a reply that could not be read", (worker: FakeWorker) => worker.onmessageerror?.(), CONVERSION_FAILED_TEXT],
    ["a conversion past its time", () => vi.advanceTimersByTime(1_000), TOO_SLOW_TEXT],
  ])("rejects with %s and ends the worker", async (_, happen, reason) => {
    const { worker, result } = start();
    happen(worker);
    await expect(result).rejects.toThrow(reason);
    expect(worker.terminated).toBe(true);
  });

  it("keeps waiting until the time is up, and a late reply changes nothing", async () => {
    const { worker, result } = start();
    vi.advanceTimersByTime(999);
    expect(worker.terminated).toBe(false);
    vi.advanceTimersByTime(1);
    worker.reply({ ok: true, value: "late" });
    await expect(result).rejects.toThrow(TOO_SLOW_TEXT);
  });
});
