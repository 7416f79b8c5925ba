// The Vault screen's upload queue: files are added (or refused with a notice), sent as one
// batch, cancelled, retried one by one, and leave the queue shortly after they are saved.
import { useQueryClient } from "@tanstack/react-query";
import { useCallback, useEffect, useRef, useState } from "react";
import { friendlyAreaErrorMessage } from "../platform/errors/friendlyError";
import { useProfiles } from "../account/profiles/profileContext";
import { track } from "../telemetry/analytics";
import {
  addFiles,
  applyProgress,
  emptyQueue,
  forRetry,
  isSendable,
  markCancelled,
  markFailed,
  markStarting,
  removeCompleted,
  SAVED,
  SOME_FAILED,
  UPLOAD_FAILED,
  type QueueState,
} from "./uploadQueue";
import { uploadFiles } from "./uploadFiles";
import { overallProgress } from "./uploadProgress";
import { invalidateItems } from "./vaultKeys";
import type { UploadEntry, UploadLimits } from "./types";

const SAVED_NOTICE_MS = 4_000;
const COMPLETED_LINGER_MS = 1_200;

export interface VaultCapture {
  entries: UploadEntry[];
  notice: string | null;
  uploading: boolean;
  /** The mean progress of the entries under way or done. */
  progress: number;
  addFiles(files: readonly File[]): void;
  start(): void;
  retry(entryId: string): void;
  remove(entryId: string): void;
  cancel(): void;
}

export function useVaultCapture(limits: UploadLimits | null | undefined): VaultCapture {
  const client = useQueryClient();
  const { activeProfileId } = useProfiles();
  const [state, setState] = useState<QueueState>(emptyQueue);
  const [uploading, setUploading] = useState(false);
  const entriesRef = useRef(state.entries);
  entriesRef.current = state.entries;
  const running = useRef<AbortController | null>(null);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());

  useEffect(() => {
    const pending = timers.current;
    return () => {
      pending.forEach(clearTimeout);
      running.current?.abort();
    };
  }, []);

  const later = useCallback((ms: number, action: () => void) => {
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      action();
    }, ms);
    timers.current.add(timer);
  }, []);

  const send = useCallback(
    async (batch: UploadEntry[]) => {
      if (batch.length === 0 || running.current || !activeProfileId) return;
      const ids = new Set(batch.map((entry) => entry.id));
      const controller = new AbortController();
      running.current = controller;
      setUploading(true);
      setState((current) => ({ ...current, entries: markStarting(current.entries, ids) }));
      try {
        await uploadFiles(
          batch.map((entry) => ({ id: entry.id, file: entry.file, sessionId: entry.sessionId })),
          {
            signal: controller.signal,
            onProgress: (id, update) => {
              // After a cancel the entries are back in the queue; late reports must not move them.
              if (controller.signal.aborted) return;
              setState((current) => ({ ...current, entries: applyProgress(current.entries, id, update) }));
            },
          },
        );
        track("files_uploaded", { count: batch.length, where: "files" });
        setState((current) => ({ ...current, notice: SAVED }));
        later(SAVED_NOTICE_MS, () => setState((current) => (current.notice === SAVED ? { ...current, notice: null } : current)));
        later(COMPLETED_LINGER_MS, () => setState((current) => ({ ...current, entries: removeCompleted(current.entries, ids) })));
        void invalidateItems(client, activeProfileId);
      } catch (error) {
        if (controller.signal.aborted) return;
        const message = friendlyAreaErrorMessage("savedItems", error, UPLOAD_FAILED);
        setState((current) => ({ entries: markFailed(current.entries, ids, message), notice: SOME_FAILED }));
      } finally {
        if (running.current === controller) running.current = null;
        setUploading(false);
      }
    },
    [activeProfileId, client, later],
  );

  return {
    entries: state.entries,
    notice: state.notice,
    uploading,
    progress: overallProgress(state.entries),
    addFiles: (files) => setState((current) => addFiles(current, files, limits)),
    start: () => void send(entriesRef.current.filter(isSendable)),
    retry: (entryId) => {
      const entry = entriesRef.current.find((candidate) => candidate.id === entryId);
      if (!entry || running.current) return;
      const fresh = forRetry(entry);
      setState((current) => ({ ...current, entries: current.entries.map((e) => (e.id === entryId ? fresh : e)) }));
      void send([fresh]);
    },
    remove: (entryId) => {
      if (running.current) return;
      setState((current) => ({ ...current, entries: current.entries.filter((entry) => entry.id !== entryId) }));
    },
    cancel: () => {
      if (!running.current) return;
      running.current.abort();
      running.current = null;
      setUploading(false);
      setState((current) => ({ ...current, entries: markCancelled(current.entries) }));
    },
  };
}
