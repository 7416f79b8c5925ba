// Handing an item's bytes to the desktop shell, which saves them and opens them with the
// system's default application for the file type.
import { invokeNative } from "../../platform/shell/native";

export const OPEN_IN_APP_FAILED_TEXT = "Could not open this file in another application.";


export async function openInApp(item: { id: string; title: string }, bytes: Blob): Promise<void> {
  const data = new Uint8Array(await bytes.arrayBuffer());
  await invokeNative("open_vault_item_in_app", { itemId: item.id, name: item.title, bytes: Array.from(data) });
}
