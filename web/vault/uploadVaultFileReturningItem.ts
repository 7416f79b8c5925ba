// Stores one local file in the Vault and hands back the new item: what the composer's
// attachments, workflow file fields and credential forms use.
import { uploadSingleFile } from "./uploadFiles";
import type { UploadedVaultItem } from "./types";

export const NO_ITEM_RETURNED = "Upload did not return a vault item.";

export async function uploadVaultFileReturningItem(
  file: File,
  onProgress?: (progress: number) => void,
  signal?: AbortSignal,
): Promise<UploadedVaultItem> {
  const item = await uploadSingleFile(
    { id: crypto.randomUUID(), file },
    { signal, onProgress: onProgress ? (_entry, update) => onProgress(update.progress) : undefined },
  );
  if (!item?.id) throw new Error(NO_ITEM_RETURNED);
  return { id: item.id, name: item.name, kind: item.kind };
}
