// What the chat leaves on the device for the signed-in account: the stored outbox and the
// offline copies of recent conversations. Both go at sign-out and before a staff member
// switches the account being viewed.
import { clear, createStore } from "idb-keyval";
import { clearStoredOutboxes } from "./outbox/outboxStorage";

export const OFFLINE_CHATS_DATABASE = "velto-offline-chats";
export const OFFLINE_CHATS_STORE = "chats";

export async function clearOfflineData(): Promise<void> {
  const results = await Promise.allSettled([clearStoredOutboxes(), clear(createStore(OFFLINE_CHATS_DATABASE, OFFLINE_CHATS_STORE))]);
  const failed = results.find((result): result is PromiseRejectedResult => result.status === "rejected");
  if (failed) throw failed.reason;
}
