// Copies of recently read conversations on disk, so a thread can still be read while the
// service is out of reach. One browser database "velto-offline-chats", object store "chats",
// keyed by profile id; each value lists the profile's copies newest first, at most ten. Like the
// stored outbox, storage is best effort: a failure leaves the chat working without copies.
import { createStore, get, set, type UseStore } from "idb-keyval";
import { OFFLINE_CHATS_DATABASE, OFFLINE_CHATS_STORE } from "../clearOfflineData";
import type { ChatMessage } from "../types";

export const OFFLINE_COPIES_PER_PROFILE = 10;

export interface OfflineCopy {
  sessionId: string;
  messages: ChatMessage[];
  at: number;
}

/** Where the copies live; the browser database by default, a map in tests. */
export interface OfflineCopyStorage {
  read(profileId: string): Promise<unknown>;
  write(profileId: string, copies: OfflineCopy[]): Promise<void>;
}

let store: UseStore | null = null;
const chatsStore = (): UseStore => (store ??= createStore(OFFLINE_CHATS_DATABASE, OFFLINE_CHATS_STORE));

export const browserOfflineCopyStorage: OfflineCopyStorage = {
  read: (profileId) => get(profileId, chatsStore()),
  write: (profileId, copies) => set(profileId, copies, chatsStore()),
};

function isCopy(value: unknown): value is OfflineCopy {
  const copy = value as OfflineCopy | null;
  return !!copy && typeof copy.sessionId === "string" && Array.isArray(copy.messages) && typeof copy.at === "number";
}

export class OfflineCopies {
  // Writes for one profile go one after another, so two quick saves never drop each other.
  private queue: Promise<void> = Promise.resolve();

  constructor(private readonly storage: OfflineCopyStorage = browserOfflineCopyStorage) {}

  private async copies(profileId: string): Promise<OfflineCopy[]> {
    try {
      const stored = await this.storage.read(profileId);
      return Array.isArray(stored) ? stored.filter(isCopy) : [];
    } catch {
      return [];
    }
  }

  /** The messages of the thread's copy, or null when there is none. */
  async read(profileId: string, sessionId: string): Promise<ChatMessage[] | null> {
    await this.queue;
    const copy = (await this.copies(profileId)).find((entry) => entry.sessionId === sessionId);
    return copy ? copy.messages : null;
  }

  /** The thread's copy becomes the newest, with these messages. */
  save(profileId: string, sessionId: string, messages: readonly ChatMessage[], at: number): Promise<void> {
    const write = async () => {
      const others = (await this.copies(profileId)).filter((entry) => entry.sessionId !== sessionId);
      const copies = [{ sessionId, messages: [...messages], at }, ...others].slice(0, OFFLINE_COPIES_PER_PROFILE);
      try {
        await this.storage.write(profileId, copies);
      } catch {
        // See the note at the top.
      }
    };
    this.queue = this.queue.then(write);
    return this.queue;
  }
}
