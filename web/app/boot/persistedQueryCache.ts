// The query cache kept across starts, so a returning user sees their last data at once while
// it is read again. It lives in IndexedDB (idb-keyval's default store) under one key, is
// written at most once a second, and is thrown away when it is a week old or was written for
// another user than the one this device remembers.
import { createAsyncStoragePersister } from "@tanstack/query-async-storage-persister";
import type { Query } from "@tanstack/react-query";
import type { PersistedClient, Persister, PersistQueryClientOptions } from "@tanstack/react-query-persist-client";
import { del, get, set } from "idb-keyval";
import { getSessionState } from "../../account/sessionState";
import { PERSISTED_QUERY_CACHE_KEY } from "../../account/signOut";
import type { SessionData } from "../../account/types";
import { getCachedSessionUser } from "../../account/userSnapshot";

export const PERSIST_THROTTLE_MS = 1_000;
export const PERSISTED_CACHE_MAX_AGE_MS = 7 * 24 * 60 * 60 * 1_000;

/** The persisted cache belongs to one user; a cache written for anyone else is not restored. */
export function cacheBuster(userId: string | null | undefined): string {
  return `v1:${userId || "anon"}`;
}

/** Only finished reads are kept, and nothing of the staff console. */
export function shouldPersistQuery(query: Pick<Query, "queryKey" | "state">): boolean {
  if (query.state.status !== "success") return false;
  const area = query.queryKey[0];
  return !(typeof area === "string" && area.startsWith("staff"));
}

/**
 * Whose data the cache holds right now, or null when it must not be written: signed out (or
 * not known yet), or a staff member viewing the application as someone else.
 */
export function persistableUser(session: SessionData | null): string | null {
  if (!session || session.session.impersonatedBy) return null;
  return session.user.id;
}

export interface StringStorage {
  getItem(key: string): Promise<string | null | undefined>;
  setItem(key: string, value: string): Promise<void>;
  removeItem(key: string): Promise<void>;
}

const idbKeyvalStorage: StringStorage = {
  getItem: (key) => get<string>(key),
  setItem: (key, value) => set(key, value),
  removeItem: (key) => del(key),
};

export function createQueryCachePersister(
  storage: StringStorage = idbKeyvalStorage,
  currentSession: () => SessionData | null = () => getSessionState().data,
): Persister {
  // A write can wait out the throttle; by the time it runs the user may have signed out and
  // sign-out may already have deleted the stored copy, which must stay deleted.
  const writeWhileOwned: StringStorage = {
    ...storage,
    setItem: async (key, value) => {
      if (persistableUser(currentSession()) !== null) await storage.setItem(key, value);
    },
  };
  const stored = createAsyncStoragePersister({ storage: writeWhileOwned, key: PERSISTED_QUERY_CACHE_KEY, throttleTime: PERSIST_THROTTLE_MS });
  return {
    persistClient(client: PersistedClient) {
      const owner = persistableUser(currentSession());
      if (owner === null) return;
      // Stamped with the user it was written for, so the next start (which knows only the
      // remembered user) restores it for that user alone.
      return stored.persistClient({ ...client, buster: cacheBuster(owner) });
    },
    restoreClient: stored.restoreClient,
    removeClient: stored.removeClient,
  };
}

export function persistOptions(persister: Persister = createQueryCachePersister()): Omit<PersistQueryClientOptions, "queryClient"> {
  return {
    persister,
    maxAge: PERSISTED_CACHE_MAX_AGE_MS,
    buster: cacheBuster(getCachedSessionUser()?.id),
    dehydrateOptions: {
      shouldDehydrateQuery: shouldPersistQuery,
      shouldDehydrateMutation: () => false,
    },
  };
}
