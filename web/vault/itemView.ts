// From the service's item and indexing records to the rows the lists show, plus the labels
// that kinds and categories are shown with.
import { relativeTimeText } from "./relativeTime";
import type { ContextJobRecord, ContextStatus, VaultItemRecord, VaultItemView } from "./types";

export const INGESTION_OFF = "background ingestion is off for this profile";
export const DEFAULT_CATEGORY = "personal";

export function contextStatusOf(job: ContextJobRecord): ContextStatus {
  switch (job.status) {
    case "done":
      return "indexed";
    case "failed":
      // The profile chose not to index in the background: nothing went wrong.
      return job.error_message === INGESTION_OFF ? "skipped" : "failed";
    default:
      return "processing";
  }
}

export function toItemView(record: VaultItemRecord, job: ContextJobRecord | undefined, now = Date.now()): VaultItemView {
  const contextStatus = job ? contextStatusOf(job) : undefined;
  return {
    id: record.id,
    title: record.name,
    meta: relativeTimeText(record.updated_at, now),
    kind: record.kind,
    tags: record.tags ?? [],
    category: record.category || DEFAULT_CATEGORY,
    folderId: record.folder_id ?? null,
    updatedAt: record.updated_at,
    ...(contextStatus ? { contextStatus } : {}),
    contextError: contextStatus === "failed" ? (job?.error_message ?? null) : null,
  };
}

const KIND_LABELS: Record<string, string> = { file: "FILE", note: "NOTE", credential: "CRED", secret: "SECRET" };

export function kindLabel(kind: string): string {
  return KIND_LABELS[kind] ?? kind.toUpperCase();
}

/** Credentials and secrets are never shown in a viewer nor offered for download. */
export function isViewableKind(kind: string): boolean {
  return kind !== "credential" && kind !== "secret";
}

const CATEGORY_LABELS: Record<string, string> = {
  general: "General",
  financial: "Financial",
  productivity: "Productivity",
  communication: "Communication",
  integrations: "Integrations",
  media: "Media",
  utility: "Utility",
};

export function categoryLabel(key: string): string {
  return (
    CATEGORY_LABELS[key] ??
    key
      .split("-")
      .map((word) => (word ? word[0].toUpperCase() + word.slice(1) : word))
      .join(" ")
  );
}
