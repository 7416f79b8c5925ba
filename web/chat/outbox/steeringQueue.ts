// Messages typed while a turn runs. They go to the agent as "steer" frames so it can take them
// into the running turn; the service answers "steered" once it has. A steer the service never
// confirmed (the socket dropped) becomes an ordinary message once the connection is back.
import type { OutboxEntry, SteeringEntry } from "../types";

/** The ordinary message a steer becomes when no running turn takes it (its text only). */
export function steerAsMessage({ sent: _sent, ...steer }: SteeringEntry): OutboxEntry {
  return { ...steer, prefix: "" };
}

export class SteeringQueue {
  private entries: SteeringEntry[] = [];
  private readonly listeners = new Set<() => void>();

  getEntries = (): readonly SteeringEntry[] => this.entries;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private replace(entries: SteeringEntry[]): void {
    this.entries = entries;
    for (const listener of [...this.listeners]) listener();
  }

  add(entry: SteeringEntry): void {
    this.replace([...this.entries, entry]);
  }

  /** Drops an entry and hands it back (so the caller can unsteer it), or null when unknown. */
  remove(id: string): SteeringEntry | null {
    const entry = this.entries.find((candidate) => candidate.id === id) ?? null;
    if (entry) this.replace(this.entries.filter((candidate) => candidate.id !== id));
    return entry;
  }

  /** A new session on a new socket: nothing queued has reached it. */
  markAllUnsent(): void {
    if (this.entries.some((entry) => entry.sent)) this.replace(this.entries.map((entry) => ({ ...entry, sent: false })));
  }

  /** The oldest entry the current socket has not carried, taken out of the queue. */
  takeFirstUnsent(): SteeringEntry | null {
    const entry = this.entries.find((candidate) => !candidate.sent);
    return entry ? this.remove(entry.id) : null;
  }

  clear(): void {
    if (this.entries.length > 0) this.replace([]);
  }
}
