// What the signed-in account leaves in this window, and when it goes. Areas that keep such
// data register how to drop it here rather than each wiring itself into sign-out:
// - offline stores (the chat outbox, offline copies of conversations) outlive a reload and
//   are cleared when the account signs out;
// - in-memory caches (the staff console's, the page frames') are dropped on sign-out and also
//   when the sign-in API hands over another session, since they were filled for the old one.
import { resetVaultAccessToken } from "../platform/http/accessToken";
import { onSessionChanged } from "../platform/http/authSession";
import { onClearOnSignOut } from "./signOutHandlers";
import { resetAnalytics } from "../telemetry/analytics";

export type DropData = () => void | Promise<void>;

const offlineStores = new Set<DropData>();
const memoryCaches = new Set<DropData>();

function register(registry: Set<DropData>, drop: DropData): () => void {
  registry.add(drop);
  return () => registry.delete(drop);
}

export const registerOfflineStore = (clear: DropData) => register(offlineStores, clear);
export const registerMemoryCache = (drop: DropData) => register(memoryCaches, drop);

/** Runs every entry even after one fails; rejects with the first failure once all have run. */
async function dropAll(registry: Set<DropData>): Promise<void> {
  const results = await Promise.allSettled([...registry].map(async (drop) => drop()));
  const failed = results.find((result): result is PromiseRejectedResult => result.status === "rejected");
  if (failed) throw failed.reason;
}

export const clearOfflineStores = () => dropAll(offlineStores);
export const dropMemoryCaches = () => dropAll(memoryCaches);

/** Boot step three: hooks the account's data into sign-out and session changes. */
export function installAccountDataHandlers(): () => void {
  const removers = [
    onClearOnSignOut(clearOfflineStores),
    onClearOnSignOut(resetVaultAccessToken),
    onClearOnSignOut(resetAnalytics),
    onClearOnSignOut(dropMemoryCaches),
    onSessionChanged(() => {
      resetVaultAccessToken();
      void dropMemoryCaches().catch((error: unknown) => console.warn("[boot] dropping cached data failed", error));
    }),
  ];
  return () => removers.forEach((remove) => remove());
}
