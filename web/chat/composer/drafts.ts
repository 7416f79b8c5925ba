// Per-thread drafts in local storage, so a half-typed message survives a thread switch and a
// restart. Storage failures are ignored: a draft that does not stick must not stop typing.
import { readPreference, writePreference } from "../../ui/preferenceStorage";

export const DRAFT_PREFIX = "velto-chat-draft:";

/** Older versions kept the draft of a conversation without an id under this key. */
const UNSAVED_THREAD_KEY = `${DRAFT_PREFIX}new`;

/** No draft in incognito or before the thread has an id. */
export function draftKey(sessionId: string | null, incognito: boolean): string | null {
  return sessionId && !incognito ? DRAFT_PREFIX + sessionId : null;
}

export function readDraft(key: string | null): string {
  return key ? (readPreference(key) ?? "") : "";
}

export function writeDraft(key: string, text: string): void {
  writePreference(key, text.trim() === "" ? null : text);
}

export function forgetUnsavedThreadDraft(): void {
  writePreference(UNSAVED_THREAD_KEY, null);
}

export interface DraftPlace {
  key: string | null;
  openCounter: number;
}

/**
 * What the input becomes when the thread (or its opening) changes: the new thread's draft,
 * or null to keep the input as it is. A new conversation that just received its id keeps
 * what the user is typing.
 */
export function inputOnThreadChange(previous: DraftPlace, next: DraftPlace, input: string, read: (key: string | null) => string): string | null {
  if (previous.key === next.key && previous.openCounter === next.openCounter) return null;
  const justNamed = previous.key === null && next.key !== null && previous.openCounter === next.openCounter;
  if (justNamed && input !== "") return null;
  return read(next.key);
}

/**
 * Prepares a message in a thread for the user to finish (workflows and tasks use it): the
 * text becomes the draft, or is added after a blank line unless the draft already holds it.
 */
export function seedThreadDraft(threadId: string, text: string): void {
  const key = DRAFT_PREFIX + threadId;
  const current = readPreference(key) ?? "";
  if (current === "") {
    writeDraft(key, text);
    return;
  }
  if (current.includes(text.trim())) return;
  writeDraft(key, `${current}\n\n${text}`);
}
