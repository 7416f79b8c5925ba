// Re-filing every file. The service moves files in the background, so the lists are read
// again a few times while it works instead of once right away.
import type { QueryClient } from "@tanstack/react-query";
import { track } from "../telemetry/analytics";
import { refileEverything } from "./organizationRequests";
import { invalidateFoldersAndItems } from "./vaultKeys";

export const ORGANIZE_REFRESH_DELAYS_MS = [8_000, 20_000, 40_000];

/** Returns the number of files queued and a function that stops the pending refreshes. */
export async function organizeFiles(client: QueryClient, profileId: string): Promise<{ enqueued: number; stop: () => void }> {
  const enqueued = await refileEverything();
  track("files_organized", { count: enqueued });
  const timers = ORGANIZE_REFRESH_DELAYS_MS.map((delay) =>
    setTimeout(() => void invalidateFoldersAndItems(client, profileId), delay),
  );
  return { enqueued, stop: () => timers.forEach(clearTimeout) };
}
