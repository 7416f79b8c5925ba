// The page side of the Vault suites: the data layer as the interface bundles it, put on
// `window.vault` so each test drives it from inside Chromium, next to helpers that make
// files of known bytes and sign in with the session cookie.
import { loadAllItems } from "../../../web/vault/loadAllItems";
import { sha256Hex } from "../../../web/vault/fileDigest";
import { withFinalizeRetry } from "../../../web/vault/finalizeRetry";
import { readItemContent, createItem } from "../../../web/vault/itemRequests";
import { uploadFiles } from "../../../web/vault/uploadFiles";
import { uploadVaultFileReturningItem } from "../../../web/vault/uploadVaultFileReturningItem";
import { createUploadSession, finalizeUpload, readUploadSession, sendChunk } from "../../../web/vault/uploadRequests";
import { sessionRequestFor } from "../../../web/vault/uploadSession";
import { loadSharedWithMe } from "../../../web/vault/sharedWithMe";
import { readSharedItem } from "../../../web/vault/shareRequests";
import { readGrantedItem } from "../../../web/vault/grantRequests";
import { sharedItemText } from "../../../web/vault/sharedItemText";
import { resolveRecipient } from "../../../web/vault/resolveRecipient";
import { createItemShare } from "../../../web/vault/shareRequests";
import { shareByScope } from "../../../web/vault/scopeSharing";
import { createFolder, deleteFolder, listAllFolders, moveFolder, placeItem } from "../../../web/vault/folderRequests";
import { createPendingShareWorker } from "../../../web/vault/pendingShares";
import { removeItem, renameItem } from "../../../web/vault/itemChanges";
import { QueryClient } from "@tanstack/react-query";
import { authBaseUrl } from "../../../web/platform/endpoints";

/** Bytes that differ from file to file (by seed) and from chunk to chunk. */
function patternedFile(name: string, size: number, seed: number, type = "application/octet-stream"): File {
  const parts: Uint8Array<ArrayBuffer>[] = [];
  const piece = 1 << 20;
  let state = seed >>> 0 || 1;
  for (let start = 0; start < size; start += piece) {
    const bytes = new Uint8Array(Math.min(piece, size - start));
    for (let i = 0; i < bytes.length; i += 4) {
      // xorshift32: cheap, and no two chunks repeat.
      state ^= state << 13;
      state ^= state >>> 17;
      state ^= state << 5;
      bytes[i] = state & 0xff;
      if (i + 1 < bytes.length) bytes[i + 1] = (state >>> 8) & 0xff;
      if (i + 2 < bytes.length) bytes[i + 2] = (state >>> 16) & 0xff;
      if (i + 3 < bytes.length) bytes[i + 3] = (state >>> 24) & 0xff;
    }
    parts.push(bytes);
  }
  return new File(parts, name, { type });
}

async function signIn(email: string, password: string): Promise<string> {
  const reply = await fetch(`${authBaseUrl()}/api/auth/sign-in/email`, {
    method: "POST",
    credentials: "include",
    headers: { "Content-Type": "application/json" },
    body: JSON.stringify({ email, password }),
  });
  if (!reply.ok) throw new Error(`sign-in answered ${reply.status}`);
  return (await reply.json()).user.id;
}

const harness = {
  client: new QueryClient(),
  files: {} as Record<string, File>,
  patternedFile,
  signIn,
  sha256Hex,
  uploadFiles,
  uploadVaultFileReturningItem,
  createUploadSession,
  sessionRequestFor,
  sendChunk,
  readUploadSession,
  finalizeUpload,
  withFinalizeRetry,
  loadAllItems,
  readItemContent,
  createItem,
  resolveRecipient,
  createItemShare,
  loadSharedWithMe,
  readSharedItem,
  readGrantedItem,
  sharedItemText,
  shareByScope,
  createFolder,
  deleteFolder,
  listAllFolders,
  moveFolder,
  placeItem,
  createPendingShareWorker,
  renameItem,
  removeItem,
};

export type VaultHarness = typeof harness;

(window as unknown as { vault: VaultHarness }).vault = harness;
