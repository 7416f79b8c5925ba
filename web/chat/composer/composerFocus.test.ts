import { describe, expect, test, vi } from "vitest";
import { FOCUS_ATTEMPTS, focusWhenEnabled, onComposerFocusRequest, requestComposerFocus } from "./composerFocus";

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

describe("asking for the composer", () => {
  test("a request made while no composer is shown waits for the next one; later ones reach it at once", () => {
    requestComposerFocus();
    const focus = vi.fn();
    const stop = onComposerFocusRequest(focus);
    expect(focus).toHaveBeenCalledTimes(1);
    requestComposerFocus();
    expect(focus).toHaveBeenCalledTimes(2);
    stop();
    requestComposerFocus();
    expect(focus).toHaveBeenCalledTimes(2);
    const next = vi.fn();
    onComposerFocusRequest(next)();
    expect(next).toHaveBeenCalledTimes(1);
  });
});

describe("focusWhenEnabled", () => {
  test("focuses at once an input that is ready", () => {
    const clock = frames();
    const focus = vi.fn();
    focusWhenEnabled(() => ({ disabled: false }), focus, clock.nextFrame);
    expect(focus).toHaveBeenCalledTimes(1);
    expect(clock.waiting()).toBe(0);
  });

  test("waits for the input to exist and be enabled, then focuses it once", () => {
    const clock = frames();
    const input = { disabled: true };
    const focus = vi.fn();
    let drawn = false;
    focusWhenEnabled(() => (drawn ? input : null), focus, clock.nextFrame);
    clock.run(3);
    drawn = true;
    clock.run(2);
    expect(focus).not.toHaveBeenCalled();
    input.disabled = false;
    clock.run(10);
    expect(focus).toHaveBeenCalledTimes(1);
    expect(clock.waiting()).toBe(0);
  });

  test("gives up after 300 attempts", () => {
    const clock = frames();
    const input = vi.fn(() => null);
    focusWhenEnabled(input, vi.fn(), clock.nextFrame);
    clock.run(1_000);
    expect(input).toHaveBeenCalledTimes(FOCUS_ATTEMPTS);
    expect(FOCUS_ATTEMPTS).toBe(300);
  });
});
