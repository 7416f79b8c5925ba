// Recent transcripts in memory, so switching back to a thread shows it at once while its
// history is read again. Writing an entry makes it the newest; past the limit the entry written
// longest ago goes first.
import type { ChatMessage } from "../types";

export const TRANSCRIPT_CACHE_SIZE = 24;

export class TranscriptCache {
  // A Map iterates in insertion order: deleting before setting moves an entry to the end.
  private readonly entries = new Map<string, readonly ChatMessage[]>();

  constructor(private readonly capacity = TRANSCRIPT_CACHE_SIZE) {}

  get(sessionId: string): readonly ChatMessage[] | undefined {
    return this.entries.get(sessionId);
  }

  has(sessionId: string): boolean {
    return this.entries.has(sessionId);
  }

  set(sessionId: string, messages: readonly ChatMessage[]): void {
    this.entries.delete(sessionId);
    this.entries.set(sessionId, messages);
    while (this.entries.size > this.capacity) {
      const oldest = this.entries.keys().next().value as string;
      this.entries.delete(oldest);
    }
  }

  delete(sessionId: string): void {
    this.entries.delete(sessionId);
  }

  clear(): void {
    this.entries.clear();
  }

  /** Ids from least to most recently written. */
  ids(): string[] {
    return [...this.entries.keys()];
  }
}
