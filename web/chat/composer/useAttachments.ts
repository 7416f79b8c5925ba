// The composer's attachment list with the uploads behind it. Files start uploading as soon as
// they are added (or once the network is back); removing a row aborts its upload.
import { useCallback, useEffect, useMemo, useReducer, useRef, useState } from "react";
import { friendlyAreaErrorMessage } from "../../platform/errors/friendlyError";
import { sizeText, UploadCancelledError, uploadVaultFileReturningItem, useVaultHealth } from "../../vault";
import type { VaultReference } from "../types";
import { attachmentsReducer, isUploading, newAttachmentId, readyReferences, unuploadedFiles, UPLOAD_FAILED, type Attachment } from "./attachments";
import { admitFiles } from "./fileAdmission";

export interface AttachmentsApi {
  list: readonly Attachment[];
  /** A sentence about files that were not added, until the next successful add. */
  notice: string | null;
  uploading: boolean;
  /** Adds what the Vault will take; returns how many files joined the list. */
  addFiles(files: readonly File[]): number;
  /** Shows a sentence of the composer's own in the notice place. */
  announce(notice: string): void;
  addReference(reference: VaultReference): void;
  toggleReference(reference: VaultReference): void;
  remove(localId: string): void;
  retry(localId: string): void;
  dismissNotice(): void;
  /** Takes the ready references (and, while offline, the files not yet uploaded) out of the list for a message. */
  takeForSend(offline: boolean): { references: VaultReference[]; files: File[] };
}

export type Uploader = typeof uploadVaultFileReturningItem;

export function useAttachments(offline: boolean, upload: Uploader = uploadVaultFileReturningItem): AttachmentsApi {
  const [list, dispatch] = useReducer(attachmentsReducer, []);
  const [notice, setNotice] = useState<string | null>(null);
  const controllers = useRef(new Map<string, AbortController>());
  const health = useVaultHealth();
  const limits = health.status === "ready" ? health.upload : null;
  const listRef = useRef(list);
  listRef.current = list;

  const start = useCallback(
    (row: Attachment) => {
      if (!row.file || controllers.current.has(row.localId)) return;
      const controller = new AbortController();
      controllers.current.set(row.localId, controller);
      dispatch({ type: "uploading", localId: row.localId });
      upload(row.file, (progress) => dispatch({ type: "progress", localId: row.localId, progress }), controller.signal)
        .then((item) => dispatch({ type: "uploaded", localId: row.localId, item }))
        .catch((error: unknown) => {
          if (error instanceof UploadCancelledError || controller.signal.aborted) return;
          dispatch({ type: "failed", localId: row.localId, error: friendlyAreaErrorMessage("savedItems", error, UPLOAD_FAILED) });
        })
        .finally(() => {
          if (controllers.current.get(row.localId) === controller) controllers.current.delete(row.localId);
        });
    },
    [upload],
  );

  // Queued rows wait while offline and start once the network is back.
  useEffect(() => {
    if (offline) return;
    for (const row of list) if (row.phase === "queued") start(row);
  }, [list, offline, start]);

  useEffect(() => {
    const running = controllers.current;
    return () => {
      for (const controller of running.values()) controller.abort();
      running.clear();
    };
  }, []);

  const abort = (localId: string) => {
    controllers.current.get(localId)?.abort();
    controllers.current.delete(localId);
  };

  const addFiles = useCallback(
    (files: readonly File[]) => {
      const running = listRef.current.filter((row) => row.phase === "queued" || row.phase === "uploading").length;
      const admission = admitFiles(files, running, limits, sizeText);
      setNotice(admission.notice);
      if (admission.accepted.length > 0) {
        dispatch({ type: "addFiles", entries: admission.accepted.map((file) => ({ localId: newAttachmentId(), file })) });
      }
      return admission.accepted.length;
    },
    [limits],
  );

  const remove = useCallback((localId: string) => {
    abort(localId);
    dispatch({ type: "remove", localId });
  }, []);

  const retry = useCallback(
    (localId: string) => {
      const row = listRef.current.find((entry) => entry.localId === localId);
      if (row && row.phase === "error" && row.source === "upload") start(row);
    },
    [start],
  );

  const takeForSend = useCallback((isOffline: boolean) => {
    const current = listRef.current;
    const references = readyReferences(current);
    const held = isOffline ? unuploadedFiles(current) : [];
    const gone = [...current.filter((row) => row.phase === "ready"), ...held].map((row) => row.localId);
    for (const localId of gone) abort(localId);
    dispatch({ type: "removeMany", localIds: gone });
    return { references, files: held.map((row) => row.file!) };
  }, []);

  return useMemo(
    () => ({
      list,
      notice,
      uploading: isUploading(list),
      addFiles,
      announce: setNotice,
      addReference: (reference) => dispatch({ type: "addReference", localId: newAttachmentId(), reference }),
      toggleReference: (reference) => dispatch({ type: "toggleReference", localId: newAttachmentId(), reference }),
      remove,
      retry,
      dismissNotice: () => setNotice(null),
      takeForSend,
    }),
    [list, notice, addFiles, remove, retry, takeForSend],
  );
}
