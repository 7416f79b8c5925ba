// Keeps the stored outbox of the active profile in step with the one in memory. The stored
// entries are read first and placed before anything typed meanwhile; only then does writing
// start, so a write can never replace stored messages that were not read yet. Writes run one
// after another in the order of the changes. Steers the agent has not confirmed are stored with
// the outbox: after a restart nothing runs that could take them, so they come back as the
// ordinary messages they would have become.
import { loadOutbox, saveOutbox } from "./outboxStorage";
import type { Outbox } from "./outbox";
import { steerAsMessage, type SteeringQueue } from "./steeringQueue";
import type { OutboxEntry } from "../types";

export interface OutboxStorage {
  load(profileId: string): Promise<OutboxEntry[]>;
  save(profileId: string, entries: readonly OutboxEntry[]): Promise<void>;
}

export interface PersistenceScope {
  profileId: string;
  /** The thread entries without one are written under (they were typed before it was known). */
  activeSessionId(): string | null;
  /** A staff member viewing the account as its user must leave no trace on its devices. */
  viewingAsUser(): boolean;
}

export function entriesToStore(entries: readonly OutboxEntry[], activeSessionId: string | null): OutboxEntry[] {
  return entries
    .filter((entry) => !entry.incognito)
    .map((entry) => (entry.sessionId === null && activeSessionId !== null ? { ...entry, sessionId: activeSessionId } : entry));
}

export class OutboxPersistence {
  private stopWatching: (() => void) | null = null;
  private writes: Promise<void> = Promise.resolve();
  private attachedTo = 0;

  constructor(
    private readonly outbox: Outbox,
    private readonly steering: SteeringQueue,
    private readonly storage: OutboxStorage = { load: loadOutbox, save: saveOutbox },
  ) {}

  /** Loads the profile's stored outbox into memory and writes every later change back. */
  async attach(scope: PersistenceScope): Promise<void> {
    this.detach();
    const attachment = ++this.attachedTo;
    const stored = await this.storage.load(scope.profileId);
    if (attachment !== this.attachedTo) return;
    this.outbox.restore(stored);
    const write = () => {
      if (scope.viewingAsUser()) return;
      const pending = [...this.outbox.getEntries(), ...this.steering.getEntries().map(steerAsMessage)];
      const entries = entriesToStore(pending, scope.activeSessionId());
      this.writes = this.writes.then(() => this.storage.save(scope.profileId, entries)).catch(() => undefined);
    };
    const stopOutbox = this.outbox.subscribe(write);
    const stopSteering = this.steering.subscribe(write);
    this.stopWatching = () => {
      stopOutbox();
      stopSteering();
    };
    write();
  }

  /** Stops writing (profile change, sign-out, unmount). */
  detach(): void {
    this.attachedTo += 1;
    this.stopWatching?.();
    this.stopWatching = null;
  }

  /** Resolves once every write started so far has landed. */
  flushed(): Promise<void> {
    return this.writes;
  }
}
