// Which added files join the attachment list, and the one sentence that says why others did
// not. The Vault's own limits apply; while they are unknown (offline, say) every non-empty file
// joins and the Vault checks again when it receives it.
import type { UploadLimits } from "../../vault/types";

export interface Admission {
  accepted: File[];
  notice: string | null;
}

export function admitFiles(files: readonly File[], alreadyUploading: number, limits: UploadLimits | null, size: (bytes: number) => string): Admission {
  let candidates = files;
  let notice: string | null = null;
  if (limits) {
    const room = Math.max(0, limits.max_batch_files - alreadyUploading);
    if (room === 0) return { accepted: [], notice: `You can attach up to ${limits.max_batch_files} files at once.` };
    if (files.length > room) {
      candidates = files.slice(0, room);
      notice = `Only the first ${room} files were added: you can attach up to ${limits.max_batch_files} at once.`;
    }
  }
  const accepted: File[] = [];
  for (const file of candidates) {
    const reason =
      file.size === 0 ? "File is empty." : limits && file.size > limits.max_file_bytes ? `Exceeds ${size(limits.max_file_bytes)} limit.` : null;
    if (reason) notice ??= `${file.name}: ${reason}`;
    else accepted.push(file);
  }
  return { accepted, notice };
}

/** Pastes longer than this go in as a text file, which keeps the text box quick. */
export const LONG_PASTE_CHARS = 100_000;

export const LONG_PASTE_NOTICE = "That paste is long, so it was attached as a text file.";

export function pastedTextFile(text: string, now: Date = new Date()): File {
  const stamp = now.toISOString().slice(0, 19).replace(/[:T]/g, "-");
  return new File([text], `Pasted text ${stamp}.txt`, { type: "text/plain" });
}
