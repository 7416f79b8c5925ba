// Animation frames that run only when the test says so.
import { vi } from "vitest";

export function manualFrames() {
  let queue: FrameRequestCallback[] = [];
  vi.stubGlobal("requestAnimationFrame", (callback: FrameRequestCallback) => queue.push(callback));
  return {
    /** Runs the callbacks waiting for the next frame (not the ones they request). */
    next() {
      const due = queue;
      queue = [];
      for (const callback of due) callback(performance.now());
    },
  };
}
