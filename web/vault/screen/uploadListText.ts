// The words of the upload list: one heading for the whole queue, one state per file.
import { sizeText } from "../sizeText";
import type { UploadEntry } from "../types";

const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

export function uploadHeading(entries: readonly UploadEntry[], uploading: boolean): string {
  if (uploading) {
    const preparing = entries.filter((entry) => entry.phase === "preparing");
    if (preparing.length > 0) return plural(preparing.length, "Getting your file ready", `Getting ${preparing.length} files ready`);
    const sending = entries.filter((entry) => entry.phase === "uploading" || entry.phase === "finalizing");
    if (sending.length > 0) return plural(sending.length, `Uploading ${sending[0].file.name}`, `Uploading ${sending.length} files`);
    return "Preparing files";
  }
  const failed = entries.filter((entry) => entry.phase === "error").length;
  if (failed > 0) return `${failed} need attention`;
  if (entries.length > 0 && entries.every((entry) => entry.phase === "complete")) return `${entries.length} ready to save`;
  return plural(entries.length, `${entries.length} file ready`, `${entries.length} files ready`);
}

const STATES = {
  queued: "Waiting to start",
  preparing: "Preparing",
  uploading: "Uploading",
  finalizing: "Almost done",
  complete: "Saved",
} as const;

export function entryState(entry: UploadEntry): string {
  if (entry.phase === "error") return entry.sessionId ? "Upload stopped before it finished" : "Could not save file";
  return STATES[entry.phase];
}

export const isActive = (entry: UploadEntry) => entry.phase === "preparing" || entry.phase === "uploading" || entry.phase === "finalizing";

/** "2.0 KB", with " · 40%" while the file is on its way or done. */
export function entrySize(entry: UploadEntry): string {
  const size = sizeText(entry.file.size);
  return isActive(entry) || entry.phase === "complete" ? `${size} · ${entry.progress}%` : size;
}

/** The drop zone's caption: what it takes, and up to what size. */
export function dropCaption(accept: string | undefined, maxFileBytes: number | undefined): string {
  const kinds = accept ? `${accept.split(",").map((part) => part.trim()).join(", ")} only.` : "PDFs, images, and exports.";
  return maxFileBytes ? `${kinds} Up to ${sizeText(maxFileBytes)} each.` : kinds;
}
