import { describe, expect, it, vi } from "vitest";
import { deferred } from "../platform/testing/fakeFetch";
import { createPendingShareWorker } from "./pendingShares";
import type { PropagationJob } from "./types";

describe("pending-share worker", () => {
  it("completes item jobs one after another and counts what is left", async () => {
    const jobs: PropagationJob[] = [
      { id: "1", resource_type: "vault_item" },
      { id: "2", resource_type: "task" },
      { id: "3", resource_type: "vault_item" },
      { id: "4", resource_type: "vault_item" },
    ];
    let inFlight = 0;
    const completed: string[] = [];
    const complete = vi.fn(async (id: string) => {
      inFlight += 1;
      expect(inFlight).toBe(1);
      await Promise.resolve();
      inFlight -= 1;
      if (id === "3") throw new Error("not yet");
      completed.push(id);
      return { id };
    });
    const worker = createPendingShareWorker({ list: async () => jobs, complete });
    expect(await worker.run()).toEqual({ completed: 2, remaining: 2 });
    expect(completed).toEqual(["1", "4"]);
    expect(complete).toHaveBeenCalledTimes(3);
  });

  it("joins a run in flight instead of starting another, and starts afresh after it", async () => {
    const reply = deferred<PropagationJob[]>();
    const list = vi.fn(() => reply.promise);
    const worker = createPendingShareWorker({ list, complete: async () => ({}) });
    const first = worker.run();
    const second = worker.run();
    expect(second).toBe(first);
    reply.resolve([{ id: "1", resource_type: "vault_item" }]);
    await first;
    expect(list).toHaveBeenCalledTimes(1);
    await worker.run();
    expect(list).toHaveBeenCalledTimes(2);
  });

  it("a failed list lets the next run try again", async () => {
    const list = vi.fn().mockRejectedValueOnce(new Error("offline")).mockResolvedValueOnce([]);
    const worker = createPendingShareWorker({ list, complete: async () => ({}) });
    await expect(worker.run()).rejects.toThrow("offline");
    await expect(worker.run()).resolves.toEqual({ completed: 0, remaining: 0 });
  });
});
