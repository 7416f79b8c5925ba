// Time for tests that must not depend on the real clock: `now` moves only when a test runs the
// next timer, and timers fire one at a time in the order they fall due.

interface Timer {
  at: number;
  run: () => void;
}

export class FakeClock {
  private time: number;
  private readonly timers = new Map<number, Timer>();
  private lastHandle = 0;

  constructor(start = 1_000_000) {
    this.time = start;
  }

  now = (): number => this.time;

  setTimeout = (run: () => void, ms = 0): number => {
    const handle = ++this.lastHandle;
    this.timers.set(handle, { at: this.time + Math.max(0, ms), run });
    return handle;
  };

  clearTimeout = (handle: unknown): void => {
    this.timers.delete(handle as number);
  };

  pendingTimers(): number {
    return this.timers.size;
  }

  /** Moves the time to the earliest timer and runs it; false when nothing is waiting. */
  runNext(): boolean {
    let due: [number, Timer] | null = null;
    // Handles grow, so among timers due at the same time the one set first runs first.
    for (const entry of this.timers) if (!due || entry[1].at < due[1].at) due = entry;
    if (!due) return false;
    this.timers.delete(due[0]);
    this.time = Math.max(this.time, due[1].at);
    due[1].run();
    return true;
  }
}
