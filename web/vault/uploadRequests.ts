// The resumable upload's calls: sessions (one or a batch), chunks, finalize and cancel.
import { RequestError } from "../platform/errors/requestError";
import { vaultRequest } from "../platform/http/vaultRequest";
import { jsonBody } from "./jsonBody";
import type { UploadSessionRecord, UploadSessionRequest, VaultItemRecord } from "./types";

const sessionPath = (id: string) => `/uploads/${encodeURIComponent(id)}`;

export async function createUploadSession(request: UploadSessionRequest): Promise<UploadSessionRecord> {
  const { data } = await vaultRequest<UploadSessionRecord>("/uploads", jsonBody("POST", request));
  if (!data) throw new RequestError("Upload session was not created.", 200);
  return data;
}

/** Sessions for several files in one call, in the order of `requests`. */
export async function createUploadSessions(requests: UploadSessionRequest[]): Promise<UploadSessionRecord[]> {
  const { data } = await vaultRequest<UploadSessionRecord[]>("/uploads/batch", jsonBody("POST", { files: requests }));
  if (!Array.isArray(data) || data.length !== requests.length) {
    throw new RequestError("Batch upload session count mismatch.", 200);
  }
  return data;
}

export async function readUploadSession(id: string): Promise<UploadSessionRecord | undefined> {
  const { data } = await vaultRequest<UploadSessionRecord>(sessionPath(id));
  return data;
}

/** Sends one chunk; `bytes` is a slice of the file, read by the browser as it goes out. */
export async function sendChunk(id: string, index: number, bytes: Blob): Promise<UploadSessionRecord> {
  const { data } = await vaultRequest<UploadSessionRecord>(`${sessionPath(id)}/chunks/${index}`, {
    method: "POST",
    body: bytes,
  });
  if (!data) throw new RequestError(`Chunk ${index} upload did not return session state.`, 200);
  return data;
}

export async function finalizeUpload(id: string): Promise<VaultItemRecord | undefined> {
  const { data } = await vaultRequest<VaultItemRecord>(`${sessionPath(id)}/finalize`, jsonBody("POST", {}));
  return data ?? undefined;
}

/** Deletes a session the user gave up on; whether the service managed it does not matter. */
export async function cancelUploadSession(id: string): Promise<void> {
  await vaultRequest(sessionPath(id), { method: "DELETE" }).catch(() => undefined);
}
