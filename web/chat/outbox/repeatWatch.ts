// A message sent again after a dropped connection makes the window "thinking" like any other,
// but the service may have answered it before the drop: then only its "received" comes back and
// no turn follows. The watch hands such a window back to "connected" once every repeat has been
// acknowledged and nothing of a turn arrived within a grace period, so "thinking" never stays for
// a turn that does not exist.
import type { Timers } from "../connection/connectionManager";

export const REPEAT_GRACE_MS = 10_000;

export class RepeatWatch {
  private readonly unacknowledged = new Set<string>();
  private watching = false;
  private timer: unknown = null;

  constructor(
    private readonly timers: Timers,
    private readonly noTurnCame: () => void,
  ) {}

  /** Only messages sent before went out, and the window now reads "thinking". */
  watch(ids: readonly string[]): void {
    this.stop();
    this.watching = true;
    for (const id of ids) this.unacknowledged.add(id);
  }

  acknowledged(id: string): void {
    if (!this.watching || !this.unacknowledged.delete(id) || this.unacknowledged.size > 0) return;
    this.timer = this.timers.setTimeout(() => {
      this.timer = null;
      this.watching = false;
      this.noTurnCame();
    }, REPEAT_GRACE_MS);
  }

  /** Something of a turn arrived, or the window moved on: there is nothing left to wait for. */
  stop(): void {
    this.watching = false;
    this.unacknowledged.clear();
    if (this.timer !== null) this.timers.clearTimeout(this.timer);
    this.timer = null;
  }
}
