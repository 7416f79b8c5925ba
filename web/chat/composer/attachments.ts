// The attachment list under the composer: local files on their way to the Vault, and saved
// items the user picked. Kept as a pure reducer so the upload hook only starts and aborts work.
import type { VaultReference } from "../types";

export type AttachmentPhase = "queued" | "uploading" | "ready" | "error";

export interface Attachment {
  localId: string;
  fileName: string;
  /** "file" for uploads until the Vault says what the item is. */
  kind: string;
  phase: AttachmentPhase;
  progress: number;
  file?: File;
  itemId?: string;
  error?: string;
  source: "upload" | "vault";
}

export const UPLOAD_FAILED = "Could not upload attachment.";

export function newAttachmentId(now: number = Date.now(), random: () => number = Math.random): string {
  let suffix = "";
  for (let i = 0; i < 7; i += 1) suffix += Math.floor(random() * 36).toString(36);
  return `att-${now}-${suffix}`;
}

export type AttachmentAction =
  | { type: "addFiles"; entries: { localId: string; file: File }[] }
  | { type: "uploading"; localId: string }
  | { type: "progress"; localId: string; progress: number }
  | { type: "uploaded"; localId: string; item: { id: string; name: string; kind: string } }
  | { type: "failed"; localId: string; error: string }
  | { type: "remove"; localId: string }
  | { type: "toggleReference"; localId: string; reference: VaultReference }
  | { type: "addReference"; localId: string; reference: VaultReference }
  | { type: "removeMany"; localIds: readonly string[] };

function update(list: Attachment[], localId: string, change: (row: Attachment) => Attachment): Attachment[] {
  const index = list.findIndex((row) => row.localId === localId);
  if (index < 0) return list;
  const next = list.slice();
  next[index] = change(list[index]);
  return next;
}

function referenceRow(localId: string, reference: VaultReference): Attachment {
  return {
    localId,
    fileName: reference.name,
    kind: reference.kind,
    phase: "ready",
    progress: 100,
    itemId: reference.itemId,
    source: "vault",
  };
}

export function attachmentsReducer(list: Attachment[], action: AttachmentAction): Attachment[] {
  switch (action.type) {
    case "addFiles":
      if (action.entries.length === 0) return list;
      return [
        ...list,
        ...action.entries.map(({ localId, file }): Attachment => ({
          localId,
          fileName: file.name,
          kind: "file",
          phase: "queued",
          progress: 0,
          file,
          source: "upload",
        })),
      ];
    case "uploading":
      return update(list, action.localId, (row) => ({ ...row, phase: "uploading", progress: 0, error: undefined }));
    case "progress":
      return update(list, action.localId, (row) =>
        row.phase === "uploading" ? { ...row, progress: Math.max(0, Math.min(100, Math.round(action.progress))) } : row,
      );
    case "uploaded":
      return update(list, action.localId, (row) => ({
        ...row,
        phase: "ready",
        progress: 100,
        itemId: action.item.id,
        fileName: action.item.name || row.fileName,
        kind: action.item.kind || row.kind,
        error: undefined,
      }));
    case "failed":
      return update(list, action.localId, (row) => ({ ...row, phase: "error", error: action.error || UPLOAD_FAILED }));
    case "remove":
      return list.filter((row) => row.localId !== action.localId);
    case "removeMany": {
      const gone = new Set(action.localIds);
      return gone.size === 0 ? list : list.filter((row) => !gone.has(row.localId));
    }
    case "addReference":
      if (list.some((row) => row.itemId === action.reference.itemId)) return list;
      return [...list, referenceRow(action.localId, action.reference)];
    case "toggleReference": {
      const existing = list.find((row) => row.itemId === action.reference.itemId);
      if (existing) return list.filter((row) => row !== existing);
      return [...list, referenceRow(action.localId, action.reference)];
    }
  }
}

/** The rows that go with a message as Vault references. */
export function readyReferences(list: readonly Attachment[]): VaultReference[] {
  return list
    .filter((row) => row.phase === "ready" && row.itemId)
    .map((row) => ({ itemId: row.itemId!, name: row.fileName, kind: row.kind }));
}

/** Local files that have not reached the Vault yet (what goes with a message while offline). */
export function unuploadedFiles(list: readonly Attachment[]): Attachment[] {
  return list.filter((row) => row.source === "upload" && row.phase !== "ready" && row.file);
}

export function isUploading(list: readonly Attachment[]): boolean {
  return list.some((row) => row.source === "upload" && (row.phase === "queued" || row.phase === "uploading"));
}

function extension(name: string): string {
  const dot = name.lastIndexOf(".");
  return dot > 0 && dot < name.length - 1 ? name.slice(dot + 1).toUpperCase() : "";
}

/** The second line of a row: its phase, or what the ready file is. */
export function attachmentStatusText(row: Attachment, kindName: (kind: string) => string, size: (bytes: number) => string): string {
  switch (row.phase) {
    case "queued":
      return "Waiting to upload";
    case "uploading":
      return `Uploading… ${row.progress}%`;
    case "error":
      return row.error || "Upload failed";
    case "ready": {
      const what = extension(row.fileName) || kindName(row.kind);
      return row.source === "upload" && row.file ? `${what} · ${size(row.file.size)}` : what;
    }
  }
}
