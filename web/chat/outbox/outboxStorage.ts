// The outbox on disk: one browser database "velto-outbox", object store "entries", keyed by
// profile id, so a message typed offline survives closing the program. Files are kept as their
// bytes rather than as Blob objects: every engine can store an ArrayBuffer, not every engine
// stores Blobs reliably. Storage failures are swallowed on purpose: the outbox in memory still
// works, and a chat that cannot persist must not stop the user from chatting.
import { clear, createStore, get, set, type UseStore } from "idb-keyval";
import type { OutboxEntry, OutboxFile } from "../types";

export const OUTBOX_DATABASE = "velto-outbox";
const OUTBOX_STORE = "entries";

interface StoredFile {
  name: string;
  type: string;
  bytes: ArrayBuffer;
}

type StoredEntry = Omit<OutboxEntry, "files"> & { files?: StoredFile[] };

let store: UseStore | null = null;
const outboxStore = (): UseStore => (store ??= createStore(OUTBOX_DATABASE, OUTBOX_STORE));

async function storedFile(file: OutboxFile): Promise<StoredFile> {
  return { name: file.name, type: file.type, bytes: await file.blob.arrayBuffer() };
}

function liveFile(file: StoredFile): OutboxFile {
  return { name: file.name, type: file.type, blob: new Blob([file.bytes], { type: file.type }) };
}

function isStoredEntry(value: unknown): value is StoredEntry {
  const entry = value as StoredEntry | null;
  return !!entry && typeof entry.id === "string" && typeof entry.text === "string" && typeof entry.createdAt === "number";
}

export async function loadOutbox(profileId: string): Promise<OutboxEntry[]> {
  try {
    const stored: unknown = await get(profileId, outboxStore());
    if (!Array.isArray(stored)) return [];
    return stored.filter(isStoredEntry).map(({ files, ...entry }) => ({
      ...entry,
      sessionId: typeof entry.sessionId === "string" ? entry.sessionId : null,
      prefix: typeof entry.prefix === "string" ? entry.prefix : "",
      ...(files && files.length > 0 ? { files: files.map(liveFile) } : {}),
    }));
  } catch {
    return [];
  }
}

export async function saveOutbox(profileId: string, entries: readonly OutboxEntry[]): Promise<void> {
  try {
    const stored: StoredEntry[] = await Promise.all(
      entries.map(async ({ files, ...entry }) => ({
        ...entry,
        ...(files && files.length > 0 ? { files: await Promise.all(files.map(storedFile)) } : {}),
      })),
    );
    await set(profileId, stored, outboxStore());
  } catch {
    // See the note at the top: persistence is best effort.
  }
}

/** Every profile's stored outbox, gone (sign-out). */
export async function clearStoredOutboxes(): Promise<void> {
  await clear(outboxStore());
}
