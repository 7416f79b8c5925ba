import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { createFileQueue } from "./fileQueue";

const texts = (count: number, from = 0) => Array.from({ length: count }, (_, index) => `line ${from + index}`);

/** An append command that records each batch and fails while `failing` is set. */
function fakeFile() {
  const written: string[][] = [];
  const file = {
    written,
    failing: false,
    append: vi.fn(async (lines: string[]) => {
      if (file.failing) throw new Error("disk full");
      written.push([...lines]);
    }),
  };
  return file;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("file queue", () => {
  test("the fiftieth text flushes at once, without waiting for the timer", async () => {
    const file = fakeFile();
    const queue = createFileQueue({ append: file.append });
    for (const text of texts(49)) queue.enqueue(text);
    expect(file.append).not.toHaveBeenCalled();
    queue.enqueue("line 49");
    await vi.advanceTimersByTimeAsync(0);
    expect(file.written).toEqual([texts(50)]);
    expect(queue.pending()).toEqual([]);
    // Nothing is left for the timer to send.
    await vi.advanceTimersByTimeAsync(10_000);
    expect(file.append).toHaveBeenCalledTimes(1);
  });

  test("each new text restarts the 5 s timer", async () => {
    const file = fakeFile();
    const queue = createFileQueue({ append: file.append });
    queue.enqueue("first");
    await vi.advanceTimersByTimeAsync(4_000);
    queue.enqueue("second");
    await vi.advanceTimersByTimeAsync(4_999);
    expect(file.append).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(file.written).toEqual([["first", "second"]]);
  });

  test("a failed write goes back to the front of the queue and the timer starts again", async () => {
    const file = fakeFile();
    const queue = createFileQueue({ append: file.append });
    queue.enqueue("a");
    queue.enqueue("b");
    file.failing = true;
    await queue.flush();
    expect(queue.pending()).toEqual(["a", "b"]);
    queue.enqueue("c");
    file.failing = false;
    await vi.advanceTimersByTimeAsync(5_000);
    expect(file.written).toEqual([["a", "b", "c"]]);
  });

  test("a retry is due 5 s after the failure even when no new text arrives", async () => {
    const file = fakeFile();
    const queue = createFileQueue({ append: file.append });
    queue.enqueue("kept");
    file.failing = true;
    await vi.advanceTimersByTimeAsync(5_000);
    expect(file.append).toHaveBeenCalledTimes(1);
    file.failing = false;
    await vi.advanceTimersByTimeAsync(5_000);
    expect(file.written).toEqual([["kept"]]);
  });

  test("writes go one after another, so a batch retried later still lands before newer texts", async () => {
    const file = fakeFile();
    let release!: () => void;
    file.append.mockImplementationOnce(
      (lines: string[]) => new Promise<void>((_, reject) => (release = () => reject(new Error(`lost ${lines.length}`)))),
    );
    const queue = createFileQueue({ append: file.append });
    for (const text of texts(50)) queue.enqueue(text);
    // The second batch is flushed while the first write is still out.
    for (const text of texts(50, 50)) queue.enqueue(text);
    expect(file.append).toHaveBeenCalledTimes(1);
    release();
    await vi.advanceTimersByTimeAsync(0);
    expect(file.written).toEqual([[...texts(50), ...texts(50, 50)]]);
  });

  test("clearing drops the queue and the timer, and a write failing after it brings nothing back", async () => {
    const file = fakeFile();
    let release!: () => void;
    file.append.mockImplementationOnce(() => new Promise<void>((_, reject) => (release = () => reject(new Error("late")))));
    const queue = createFileQueue({ append: file.append });
    queue.enqueue("in flight");
    const flushed = queue.flush();
    queue.enqueue("queued");
    queue.clear();
    release();
    await flushed;
    await vi.advanceTimersByTimeAsync(20_000);
    expect(queue.pending()).toEqual([]);
    expect(file.written).toEqual([]);
  });
});
