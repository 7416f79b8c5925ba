// Files that waited in the outbox reach the Vault the same way the composer's attachments do.
// The Vault's code is loaded when the first such file goes out, not with the window.
import type { OutboxFile, VaultReference } from "./types";

export async function uploadOutboxFile(file: OutboxFile): Promise<VaultReference> {
  const { uploadVaultFileReturningItem } = await import("../vault");
  const item = await uploadVaultFileReturningItem(new File([file.blob], file.name, { type: file.type }));
  return { itemId: item.id, name: item.name, kind: item.kind };
}
