// Sending files to the Vault through resumable sessions. Each file is hashed slice by slice,
// then every chunk is read again from the file as it goes out, so a large file is never held
// in memory whole. Files of one batch travel in parallel, the chunks of one file in order.
import { sha256Hex } from "./fileDigest";
import { withFinalizeRetry } from "./finalizeRetry";
import { cancelUploadSession, createUploadSession, createUploadSessions, finalizeUpload, sendChunk } from "./uploadRequests";
import { chunkProgress, COMPLETE, FINALIZING, PREPARING_HASHED, PREPARING_READY } from "./uploadProgress";
import { CHUNK_BYTES, resumableSession, sessionRequestFor } from "./uploadSession";
import type { UploadProgressUpdate, UploadSessionRecord, UploadSessionRequest, VaultItemRecord } from "./types";

export const UPLOAD_CANCELLED = "Upload cancelled.";

export class UploadCancelledError extends Error {
  constructor() {
    super(UPLOAD_CANCELLED);
    this.name = "UploadCancelledError";
  }
}

export interface UploadInput {
  /** The queue entry this file belongs to; progress is reported under it. */
  id: string;
  file: File;
  /** A session an earlier attempt opened, to be resumed when it still can be. */
  sessionId?: string;
}

export interface UploadOptions {
  onProgress?: (entryId: string, update: UploadProgressUpdate) => void;
  signal?: AbortSignal;
}

export type UploadOutcome =
  | { entryId: string; item: VaultItemRecord | undefined }
  | { entryId: string; duplicateOf: string };

interface PreparedFile {
  input: UploadInput;
  request: UploadSessionRequest;
}

type Report = (entryId: string, update: UploadProgressUpdate) => void;

async function prepare(input: UploadInput, report: Report, digest: string): Promise<PreparedFile> {
  report(input.id, { phase: "preparing", progress: PREPARING_HASHED });
  const request = sessionRequestFor(input.file, digest);
  report(input.id, { phase: "preparing", progress: PREPARING_READY });
  return { input, request };
}

async function resumeOrCreate(file: PreparedFile): Promise<UploadSessionRecord> {
  return (await resumableSession(file.input.sessionId, file.input.file)) ?? createUploadSession(file.request);
}

/**
 * One file resumes or opens its own session. Several files open theirs in one call unless
 * every one of them already has a session, in which case each must still be resumable.
 */
async function sessionsFor(files: PreparedFile[]): Promise<UploadSessionRecord[]> {
  if (files.length === 1) return [await resumeOrCreate(files[0])];
  if (files.some((file) => !file.input.sessionId)) return createUploadSessions(files.map((file) => file.request));
  return Promise.all(
    files.map(async (file) => {
      const session = await resumableSession(file.input.sessionId, file.input.file);
      if (!session) throw new Error(`No upload session for ${file.input.file.name}.`);
      return session;
    }),
  );
}

async function stopIfCancelled(session: UploadSessionRecord, signal: AbortSignal | undefined): Promise<void> {
  if (!signal?.aborted) return;
  await cancelUploadSession(session.id);
  throw new UploadCancelledError();
}

async function sendFile(
  file: PreparedFile,
  session: UploadSessionRecord,
  report: Report,
  signal: AbortSignal | undefined,
): Promise<VaultItemRecord | undefined> {
  const { id: entryId, file: blob } = file.input;
  const size = session.chunk_size > 0 ? session.chunk_size : CHUNK_BYTES;
  // An empty file still makes one (empty) chunk, or the session would never fill.
  const total = Math.max(1, session.total_chunks);
  const received = new Set(session.chunks_received ?? []);
  const base = { sessionId: session.id, totalChunks: total };
  report(entryId, { phase: "uploading", progress: chunkProgress(session.progress_pct), chunksReceived: received.size, ...base });
  for (let index = 0; index < total; index++) {
    if (received.has(index)) continue;
    await stopIfCancelled(session, signal);
    const start = index * size;
    const state = await sendChunk(session.id, index, blob.slice(start, Math.min(blob.size, start + size)));
    report(entryId, {
      phase: "uploading",
      progress: chunkProgress(state.progress_pct),
      chunksReceived: state.chunks_received?.length ?? index + 1,
      ...base,
    });
  }
  await stopIfCancelled(session, signal);
  report(entryId, { phase: "finalizing", progress: FINALIZING, ...base });
  const item = await withFinalizeRetry(() => finalizeUpload(session.id));
  report(entryId, { phase: "complete", progress: COMPLETE, chunksReceived: total, ...base });
  return item;
}

/** Waits for every file, then fails with the first failure: no upload is left running unseen. */
async function allOrFirstFailure<T>(work: Promise<T>[]): Promise<T[]> {
  const settled = await Promise.allSettled(work);
  const failed = settled.find((result): result is PromiseRejectedResult => result.status === "rejected");
  if (failed) throw failed.reason;
  return settled.map((result) => (result as PromiseFulfilledResult<T>).value);
}

/**
 * Uploads a batch. A file whose bytes equal an earlier file of the same batch is reported
 * complete and not sent again.
 */
export async function uploadFiles(inputs: UploadInput[], options: UploadOptions = {}): Promise<UploadOutcome[]> {
  const report: Report = options.onProgress ?? (() => {});
  const outcomes = new Map<string, UploadOutcome>();
  const toSend: PreparedFile[] = [];
  const firstWithDigest = new Map<string, string>();
  for (const input of inputs) {
    const digest = await sha256Hex(input.file);
    const original = firstWithDigest.get(digest);
    if (original !== undefined) {
      report(input.id, { phase: "complete", progress: COMPLETE });
      outcomes.set(input.id, { entryId: input.id, duplicateOf: original });
      continue;
    }
    firstWithDigest.set(digest, input.id);
    toSend.push(await prepare(input, report, digest));
  }
  if (toSend.length > 0) {
    const sessions = await sessionsFor(toSend);
    const items = await allOrFirstFailure(
      toSend.map((file, index) => sendFile(file, sessions[index], report, options.signal)),
    );
    toSend.forEach((file, index) => outcomes.set(file.input.id, { entryId: file.input.id, item: items[index] }));
  }
  return inputs.map((input) => outcomes.get(input.id)!);
}

/** One file through a session of its own, for callers outside the queue (composer, forms). */
export async function uploadSingleFile(input: UploadInput, options: UploadOptions = {}): Promise<VaultItemRecord | undefined> {
  const report: Report = options.onProgress ?? (() => {});
  const prepared = await prepare(input, report, await sha256Hex(input.file));
  const session = await createUploadSession(prepared.request);
  return sendFile(prepared, session, report, options.signal);
}
