// The upload queue's state changes, kept apart from React so every rule can be tried on its
// own: which files get in (and the notice that says why others did not), which are sent,
// what a cancel or a retry leaves behind.
import { sizeText } from "./sizeText";
import type { UploadEntry, UploadLimits, UploadProgressUpdate } from "./types";

export const LIMITS_LOADING = "Vault limits are still loading.";
export const FILE_EMPTY = "File is empty.";
export const SOME_FAILED = "Some items could not be saved. Retry the failed files.";
export const SAVED = "Saved to your vault.";
export const UPLOAD_FAILED = "Upload failed. Try again.";

export const queueFullNotice = (maxBatchFiles: number) => `You can queue up to ${maxBatchFiles} files at once.`;
/** More files were dropped than the queue has room for: the rest are named by count, not dropped in silence. */
export const leftOutNotice = (leftOut: number, maxBatchFiles: number) =>
  `${leftOut === 1 ? "1 file was" : `${leftOut} files were`} not added. You can queue up to ${maxBatchFiles} files at once.`;
export const tooLargeReason = (maxFileBytes: number) => `Exceeds ${sizeText(maxFileBytes)} limit.`;

export interface QueueState {
  entries: UploadEntry[];
  notice: string | null;
}

export const emptyQueue: QueueState = { entries: [], notice: null };

function rejection(file: File, limits: UploadLimits): string | null {
  if (file.size === 0) return FILE_EMPTY;
  if (file.size > limits.max_file_bytes) return tooLargeReason(limits.max_file_bytes);
  return null;
}

export function addFiles(
  state: QueueState,
  files: readonly File[],
  limits: UploadLimits | null | undefined,
  newId: () => string = () => crypto.randomUUID(),
): QueueState {
  if (!limits) return { ...state, notice: LIMITS_LOADING };
  const room = limits.max_batch_files - state.entries.length;
  if (room <= 0) return { ...state, notice: queueFullNotice(limits.max_batch_files) };
  const added: UploadEntry[] = [];
  let firstRejection: string | null = null;
  for (const file of files.slice(0, room)) {
    const reason = rejection(file, limits);
    if (reason) firstRejection ??= `${file.name}: ${reason}`;
    else added.push({ id: newId(), file, phase: "queued", progress: 0 });
  }
  const leftOut = files.length - room;
  const notice = firstRejection ?? (leftOut > 0 ? leftOutNotice(leftOut, limits.max_batch_files) : added.length > 0 ? null : state.notice);
  return { entries: [...state.entries, ...added], notice };
}

export const isSendable = (entry: UploadEntry) => entry.phase === "queued" || entry.phase === "error";
const isInFlight = (entry: UploadEntry) =>
  entry.phase === "preparing" || entry.phase === "uploading" || entry.phase === "finalizing";

/** Marks the given entries as being prepared, with no error left from an earlier try. */
export function markStarting(entries: UploadEntry[], ids: ReadonlySet<string>): UploadEntry[] {
  return entries.map((entry) =>
    ids.has(entry.id) ? { ...entry, phase: "preparing", progress: 0, errorMessage: undefined } : entry,
  );
}

export function applyProgress(entries: UploadEntry[], id: string, update: UploadProgressUpdate): UploadEntry[] {
  return entries.map((entry) => (entry.id === id ? { ...entry, ...update } : entry));
}

/** A failed batch: every entry of it shows the error and keeps its session for a resume. */
export function markFailed(entries: UploadEntry[], ids: ReadonlySet<string>, message: string): UploadEntry[] {
  return entries.map((entry) => (ids.has(entry.id) ? { ...entry, phase: "error", errorMessage: message } : entry));
}

/** A cancelled batch: what was on its way goes back to the queue, its session gone. */
export function markCancelled(entries: UploadEntry[]): UploadEntry[] {
  return entries.map((entry) =>
    isInFlight(entry)
      ? { ...entry, phase: "queued", progress: 0, sessionId: undefined, chunksReceived: undefined, totalChunks: undefined }
      : entry,
  );
}

/** Retrying one entry starts it over: its old session is dropped. */
export function forRetry(entry: UploadEntry): UploadEntry {
  return { ...entry, sessionId: undefined, chunksReceived: undefined, totalChunks: undefined };
}

export function removeCompleted(entries: UploadEntry[], ids: ReadonlySet<string>): UploadEntry[] {
  return entries.filter((entry) => !(ids.has(entry.id) && entry.phase === "complete"));
}
