// The Vault's records as the service sends them, and the client's own row models built on them.
// Wire records keep the service's snake_case names; client-side views use camelCase.

export type VaultItemKind = "file" | "note" | "credential" | "secret" | (string & {});

/** An item as the /v1/vault routes return it. */
export interface VaultItemRecord {
  id: string;
  name: string;
  kind: VaultItemKind;
  tags?: string[];
  category?: string;
  folder_id?: string | null;
  updated_at: string;
  metadata?: Record<string, unknown>;
  /** Only present where an item is read through a share: base-64 text. */
  payload?: string;
}

/** What `uploadVaultFileReturningItem` hands back to the composer and the forms. */
export interface UploadedVaultItem {
  id: string;
  name: string;
  kind: VaultItemKind;
}

export type ContextJobStatus = "pending" | "processing" | "done" | "failed";

export interface ContextJobRecord {
  source_id: string;
  status: ContextJobStatus;
  error_message?: string | null;
}

export type ContextStatus = "indexed" | "skipped" | "failed" | "processing";

/** One row of the item lists. */
export interface VaultItemView {
  id: string;
  title: string;
  /** The relative time of the last change. */
  meta: string;
  kind: VaultItemKind;
  tags: string[];
  category: string;
  folderId: string | null;
  updatedAt: string;
  /** Absent when the item has no indexing job. */
  contextStatus?: ContextStatus;
  contextError: string | null;
}

export interface VaultItemsResult {
  items: VaultItemView[];
  hasActiveContextJobs: boolean;
}

export interface FolderRecord {
  id: string;
  name: string;
  parent_id: string | null;
  position: number;
  created_at: string;
}

export interface FolderNode {
  folder: FolderRecord;
  children: FolderNode[];
}

export interface UploadLimits {
  max_file_bytes: number;
  max_batch_files: number;
}

export interface VaultHealth {
  service: string;
  upload: UploadLimits;
}

export interface UploadSessionRecord {
  id: string;
  status: string;
  file_name: string;
  file_size: number;
  chunk_size: number;
  total_chunks: number;
  chunks_received: number[];
  progress_pct: number;
}

/** The body that opens an upload session for one file. */
export interface UploadSessionRequest {
  file_name: string;
  file_size: number;
  kind: "file";
  chunk_size: number;
  checksum_sha256: string;
  metadata: { content_sha256: string; content_type?: string };
}

export type UploadPhase = "queued" | "preparing" | "uploading" | "finalizing" | "complete" | "error";

/** One file of the upload queue. */
export interface UploadEntry {
  id: string;
  file: File;
  phase: UploadPhase;
  progress: number;
  sessionId?: string;
  chunksReceived?: number;
  totalChunks?: number;
  errorMessage?: string;
}

/** What the upload reports for one entry as it moves along. */
export interface UploadProgressUpdate {
  phase: UploadPhase;
  progress: number;
  sessionId?: string;
  chunksReceived?: number;
  totalChunks?: number;
}

export interface ItemShareRecord {
  id: string;
  shared_with: string;
  recipient_profile_id?: string | null;
  permissions: string;
  created_at: string;
}

/** A row of GET /v1/vault/shared-with-me. */
export interface ReceivedItemShareRecord {
  id: string;
  item_id: string;
  shared_by: string;
  shared_by_email?: string | null;
  shared_by_name?: string | null;
  permissions: string;
  created_at: string;
}

/** An item read through a share: name, kind and base-64 payload. */
export interface SharedItemContent {
  name: string;
  kind: VaultItemKind;
  payload?: string | null;
}

export interface SharedItemReply {
  item: SharedItemContent;
  share?: { shared_by_email?: string | null; shared_by_name?: string | null };
}

/** A row of GET /v1/data/grants/received. */
export interface ReceivedGrantRecord {
  share: {
    id: string;
    resource_id: string;
    shared_by: string;
    shared_by_email?: string | null;
    shared_by_name?: string | null;
    permissions: string;
    created_at: string;
  };
  item_name: string;
  category?: string | null;
}

/** One row of "Shared with me". */
export interface IncomingShareView {
  shareId: string;
  itemId: string;
  title: string;
  meta: string;
  createdAt: string;
  sharedBy: string;
  sharedByEmail: string | null;
  sharedByName: string | null;
  permissions: string;
  source: "item" | "grant";
  category: string;
}

export type GrantScopeType = "dynamic" | "static";

export interface GrantScopeRules {
  tags: string[];
  match: "any";
  categories: string[];
  folder_ids: string[];
}

export interface GrantMatch {
  resource_type: string;
  resource_id: string;
}

export interface PropagationJob {
  id: string;
  resource_type: string;
}

export interface FilingPreference {
  preference: string;
  default_preference: string | null;
}

/** The viewer an item's content is shown in. */
export type MediaKind = "image" | "pdf" | "video" | "audio" | "docx" | "xlsx" | "sqlite" | "table" | "text" | "other";

/**
 * What the document preview pane shows: a Vault item, or a file from outside the Vault (an
 * agent's deliverable) with its own title and a way to fetch its bytes.
 */
export type ArtifactSource =
  | { type: "vault"; itemId: string }
  | { type: "external"; key: string; title: string; fetchBytes: () => Promise<Blob> };

/** What a viewer needs of an item; the list rows (`VaultItemView`) serve as one. */
export type ViewerItem = Pick<VaultItemView, "id" | "title" | "kind">;

/** One item's content, loaded and ready to show. */
export interface PreviewContent {
  /** An object URL of the bytes, typed with `contentType`. */
  url: string;
  /** The same bytes, for "Open in app": the shell's content policy does not let a page fetch
   * an object URL back. */
  blob: Blob;
  /** The bytes read as text, for the text and table kinds. */
  text?: string;
  /** A complete HTML document, for XLSX and SQLite. */
  html?: string;
  /** The bytes, for DOCX. */
  buffer?: ArrayBuffer;
  /** Why converting the bytes to HTML failed. */
  htmlError?: string;
  mediaKind: MediaKind;
  /** The effective MIME type; "application/octet-stream" when none is known. */
  contentType: string;
}
