// Which session a file is sent through: the body that opens one, and whether an earlier one
// can be picked up again.
import { readUploadSession } from "./uploadRequests";
import type { UploadSessionRecord, UploadSessionRequest } from "./types";

export const CHUNK_BYTES = 1_048_576;

export function sessionRequestFor(file: File, digest: string): UploadSessionRequest {
  const metadata: UploadSessionRequest["metadata"] = { content_sha256: digest };
  if (file.type) metadata.content_type = file.type;
  return {
    file_name: file.name,
    file_size: file.size,
    kind: "file",
    chunk_size: CHUNK_BYTES,
    checksum_sha256: digest,
    metadata,
  };
}

/** An earlier session is only worth resuming while it still waits for this very file. */
export function canResume(session: UploadSessionRecord | undefined, file: File): session is UploadSessionRecord {
  return !!session && session.status === "pending" && session.file_name === file.name && session.file_size === file.size;
}

/** The earlier session when it can be resumed; undefined when a new one is needed. */
export async function resumableSession(sessionId: string | undefined, file: File): Promise<UploadSessionRecord | undefined> {
  if (!sessionId) return undefined;
  const session = await readUploadSession(sessionId).catch(() => undefined);
  return canResume(session, file) ? session : undefined;
}
