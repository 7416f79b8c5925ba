// The stream's connection loop with a fake clock and replies the test writes byte by byte.
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { startRunStream, type RunStreamOptions, type RunStreamState } from "./runStream";
import type { RunEvent, RunEventKind } from "./types";

const event = (seq: number, kind: RunEventKind = "step-output"): RunEvent => ({ seq, kind, run_id: "r1", step_id: "agent1", payload: { text: `t${seq}` } });
const frame = (e: RunEvent) => `id: ${e.seq}\ndata: ${JSON.stringify(e)}\n\n`;

/** A reply whose body the test writes to and ends. */
function liveReply() {
  let controller!: ReadableStreamDefaultController<Uint8Array>;
  const body = new ReadableStream<Uint8Array>({ start: (c) => void (controller = c) });
  return {
    response: new Response(body, { status: 200, headers: { "Content-Type": "text/event-stream" } }),
    write: (text: string) => controller.enqueue(new TextEncoder().encode(text)),
    end: () => controller.close(),
  };
}

function harness(over: Partial<RunStreamOptions> & { replies: (() => Response | Promise<Response>)[] }) {
  const opened: number[] = [];
  const batches: number[][] = [];
  const states: RunStreamState[] = [];
  let settles = 0;
  let settled = false;
  const stream = startRunStream({
    afterSeq: 0,
    isTerminal: () => false,
    isSettled: () => settled,
    open: async (afterSeq) => {
      opened.push(afterSeq);
      const next = over.replies.shift();
      if (!next) throw new TypeError("Failed to fetch");
      return next();
    },
    onBatch: (events) => batches.push(events.map((e) => e.seq)),
    onState: (state) => states.push(state),
    onSettle: () => void (settles += 1),
    ...over,
  });
  return { stream, opened, batches, states, settles: () => settles, settleRun: () => void (settled = true) };
}

const tick = (ms: number) => vi.advanceTimersByTimeAsync(ms);

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe("run stream", () => {
  test("events are handed over in 50 ms batches, and the settling event closes the stream", async () => {
    const reply = liveReply();
    const h = harness({ afterSeq: 2, replies: [() => reply.response] });
    await tick(0);
    expect(h.opened).toEqual([2]);
    reply.write(frame(event(3)) + frame(event(4)).slice(0, 10));
    await tick(20);
    reply.write(frame(event(4)).slice(10) + frame(event(2)));
    await tick(29);
    expect(h.batches).toEqual([]);
    await tick(1);
    expect(h.batches).toEqual([[3, 4]]);
    reply.write(frame(event(5, "run-finish")));
    reply.end();
    await tick(0);
    expect(h.batches).toEqual([[3, 4], [5]]);
    expect(h.states).toEqual(["connecting", "open", "closed"]);
    expect(h.settles()).toBe(1);
  });

  test("an early end reconnects from the last event seen, and nothing is handed over twice", async () => {
    const first = liveReply();
    const second = liveReply();
    const h = harness({ replies: [() => first.response, () => second.response] });
    await tick(0);
    first.write(frame(event(1, "run-start")) + frame(event(2)));
    first.end();
    await tick(0);
    expect(h.batches).toEqual([[1, 2]]);
    expect(h.states.at(-1)).toBe("connecting");
    await tick(999);
    expect(h.opened).toEqual([0]);
    await tick(1);
    expect(h.opened).toEqual([0, 2]);
    // The service sends one event again that the first connection already gave.
    second.write(frame(event(2)) + frame(event(3)) + frame(event(4, "suspended")));
    second.end();
    await tick(0);
    expect(h.batches).toEqual([[1, 2], [3, 4]]);
    expect(h.states.at(-1)).toBe("closed");
  });

  test("an early end after the run settled closes instead of reconnecting", async () => {
    const reply = liveReply();
    const h = harness({ replies: [() => reply.response] });
    await tick(0);
    h.settleRun();
    reply.end();
    await tick(0);
    expect(h.states).toEqual(["connecting", "open", "closed"]);
    await tick(60_000);
    expect(h.opened).toHaveLength(1);
  });

  test("five failed reconnects, 1 s doubling, then it gives up for polling", async () => {
    const h = harness({ replies: [() => new Response("no", { status: 503 })] });
    const openedAt: number[] = [];
    const start = Date.now();
    for (let ms = 0; ms <= 40_000; ms += 100) {
      if (h.opened.length > openedAt.length) openedAt.push(Date.now() - start);
      await tick(100);
    }
    expect(openedAt).toEqual([0, 1000, 3000, 7000, 15000, 31000]);
    expect(h.states.filter((s) => s === "error")).toHaveLength(1);
    expect(h.states.at(-1)).toBe("error");
    expect(h.settles()).toBe(1);
  });

  test("opening resets the count of failures", async () => {
    const good = liveReply();
    const h = harness({ replies: [() => new Response(null, { status: 500 }), () => new Response(null, { status: 500 }), () => good.response] });
    await tick(0);
    await tick(1000);
    await tick(2000);
    expect(h.opened).toHaveLength(3);
    good.end();
    await tick(0);
    await tick(999);
    expect(h.opened).toHaveLength(3);
    await tick(1);
    expect(h.opened).toHaveLength(4);
  });

  test("a run that already finished opens nothing", async () => {
    const h = harness({ isTerminal: () => true, replies: [] });
    await tick(0);
    expect(h.opened).toEqual([]);
    expect(h.states).toEqual(["closed"]);
  });

  test("closing drops queued events and stops reconnecting", async () => {
    const reply = liveReply();
    const h = harness({ replies: [() => reply.response] });
    await tick(0);
    reply.write(frame(event(1)));
    await tick(10);
    h.stream.close();
    await tick(60_000);
    expect(h.batches).toEqual([]);
    expect(h.opened).toHaveLength(1);
    expect(h.settles()).toBe(0);
  });
});
