// The outbox: user messages kept until the service acknowledges them with "received". A
// message may go out more than once (a socket dropped before the acknowledgement); the service
// keys messages by their id, so sending again is safe, and removing an entry only on "received"
// is what makes a message impossible to lose.
import type { ChatConnection } from "../connection/chatSocket";
import { contentWithReferences, withPrefix } from "../messageContent";
import type { ChatStatus, OutboxEntry, OutboxFile, VaultReference } from "../types";

/** Stores one local file in the Vault and answers with the reference a message carries. */
export type UploadFile = (file: OutboxFile) => Promise<VaultReference>;

export interface DeliveryContext {
  connection: ChatConnection | null;
  status: ChatStatus;
  activeSessionId: string | null;
  upload: UploadFile;
}

const DELIVERING = new Set<ChatStatus>(["connected", "thinking", "streaming"]);

export function outgoingContent(entry: OutboxEntry): string {
  return withPrefix(entry.prefix, contentWithReferences(entry.text, entry.attachments ?? []));
}

export class Outbox {
  private entries: OutboxEntry[] = [];
  /** Sent on the current socket and not yet acknowledged; emptied for every new socket. */
  private readonly sentOnSocket = new Set<string>();
  /** Entries whose local files are being uploaded; a pass skips them until that settles. */
  private readonly uploading = new Set<string>();
  private readonly listeners = new Set<() => void>();

  getEntries = (): readonly OutboxEntry[] => this.entries;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  private replace(entries: OutboxEntry[]): void {
    this.entries = entries;
    for (const listener of [...this.listeners]) listener();
  }

  add(entry: OutboxEntry): void {
    if (this.entries.some((existing) => existing.id === entry.id)) return;
    this.replace([...this.entries, entry]);
  }

  /** Entries read back from storage go first; ids already here are not added twice. */
  restore(stored: readonly OutboxEntry[]): void {
    const present = new Set(this.entries.map((entry) => entry.id));
    const restored = stored.filter((entry) => !present.has(entry.id));
    if (restored.length > 0) this.replace([...restored, ...this.entries]);
  }

  /** The service has the message: it leaves the outbox for good. */
  acknowledge(id: string): void {
    this.sentOnSocket.delete(id);
    if (this.entries.some((entry) => entry.id === id)) this.replace(this.entries.filter((entry) => entry.id !== id));
  }

  clear(): void {
    this.sentOnSocket.clear();
    this.replace([]);
  }

  /** A new socket, or a turn that ended: anything not acknowledged goes out again. */
  forgetSent(): void {
    this.sentOnSocket.clear();
  }

  wasSentOnSocket(id: string): boolean {
    return this.sentOnSocket.has(id);
  }

  /**
   * Sends, in order, what the current socket has not carried yet. Stops at the first message
   * that cannot go out, so later messages never overtake it. Returns how many went out for
   * the first time: a message sent again after a drop may be one the service has already
   * answered, and then nothing but its "received" comes back.
   */
  deliver({ connection, status, activeSessionId, upload }: DeliveryContext): number {
    if (!connection || !DELIVERING.has(status)) return 0;
    let sent = 0;
    const firstSends = new Set<string>();
    for (const entry of this.entries) {
      if (this.sentOnSocket.has(entry.id)) continue;
      if (entry.sessionId !== null && entry.sessionId !== activeSessionId) {
        // Until the service names the thread, a message bound to one may well be for it: the
        // messages typed after it wait rather than overtake it.
        if (activeSessionId === null) break;
        continue;
      }
      if (this.uploading.has(entry.id)) break;
      if (entry.files && entry.files.length > 0) {
        this.uploadFiles(entry, upload);
        break;
      }
      if (!connection.send(outgoingContent(entry), entry.id, entry.voice)) break;
      this.sentOnSocket.add(entry.id);
      if (!entry.sentBefore) firstSends.add(entry.id);
    }
    // Marked on the entry, so the mark is stored with it and survives a reload.
    if (firstSends.size > 0) {
      sent = firstSends.size;
      this.replace(this.entries.map((entry) => (firstSends.has(entry.id) ? { ...entry, sentBefore: true } : entry)));
    }
    return sent;
  }

  private uploadFiles(entry: OutboxEntry, upload: UploadFile): void {
    this.uploading.add(entry.id);
    void this.uploadOneByOne(entry.id, upload).finally(() => {
      this.uploading.delete(entry.id);
      // Only a finished upload changes the entry and so starts the next pass; after a failure
      // the entry waits for the next change of status or socket rather than retrying in a loop.
      const current = this.entries.find((candidate) => candidate.id === entry.id);
      if (current && !current.files) this.replace([...this.entries]);
    });
  }

  /**
   * Files go up one at a time and each one that arrived moves from `files` to `attachments` at
   * once, so a failure halfway never uploads the finished ones a second time.
   */
  private async uploadOneByOne(id: string, upload: UploadFile): Promise<void> {
    for (;;) {
      const current = this.entries.find((candidate) => candidate.id === id);
      const file = current?.files?.[0];
      if (!current || !file) return;
      let reference: VaultReference;
      try {
        reference = await upload(file);
      } catch {
        return;
      }
      const latest = this.entries.find((candidate) => candidate.id === id);
      if (!latest) return;
      const remaining = (latest.files ?? []).slice(1);
      const { files: _files, ...rest } = latest;
      const updated: OutboxEntry = {
        ...rest,
        attachments: [...(latest.attachments ?? []), reference],
        ...(remaining.length > 0 ? { files: remaining } : {}),
      };
      this.entries = this.entries.map((candidate) => (candidate.id === id ? updated : candidate));
      if (remaining.length > 0) this.replace(this.entries);
    }
  }
}
