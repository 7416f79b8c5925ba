import { describe, expect, test, vi } from "vitest";
import { FOCUS_ATTEMPTS, focusComposerWhenReady } from "./focusComposer";

/** Frames run only when the test says so. */
function frames() {
  const queue: (() => void)[] = [];
  return {
    nextFrame: (step: () => void) => void queue.push(step),
    run(count: number) {
      for (let k = 0; k < count && queue.length > 0; k += 1) queue.shift()!();
    },
    waiting: () => queue.length,
  };
}

describe("focusComposerWhenReady", () => {
  test("waits for the input to exist and be enabled, then focuses it once", () => {
    const clock = frames();
    const input = { focus: vi.fn(), disabled: true };
    let drawn = false;
    focusComposerWhenReady(() => (drawn ? input : null), clock.nextFrame);
    clock.run(3);
    drawn = true;
    clock.run(2);
    expect(input.focus).not.toHaveBeenCalled();
    input.disabled = false;
    clock.run(10);
    expect(input.focus).toHaveBeenCalledTimes(1);
    expect(clock.waiting()).toBe(0);
  });

  test("gives up after 300 frames", () => {
    const clock = frames();
    const find = vi.fn(() => null);
    focusComposerWhenReady(find, clock.nextFrame);
    clock.run(1_000);
    expect(find).toHaveBeenCalledTimes(FOCUS_ATTEMPTS);
    expect(FOCUS_ATTEMPTS).toBe(300);
  });
});
