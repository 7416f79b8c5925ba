import { QueryClient } from "@tanstack/react-query";
import { persistQueryClientRestore, persistQueryClientSave } from "@tanstack/react-query-persist-client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { PERSISTED_QUERY_CACHE_KEY } from "../../account/signOut";
import type { SessionData } from "../../account/types";
import { SESSION_USER_KEY } from "../../account/userSnapshot";
import {
  cacheBuster,
  createQueryCachePersister,
  PERSISTED_CACHE_MAX_AGE_MS,
  persistOptions,
  shouldPersistQuery,
  type StringStorage,
} from "./persistedQueryCache";

function memoryStorage(): StringStorage & { items: Map<string, string> } {
  const items = new Map<string, string>();
  return {
    items,
    getItem: async (key) => items.get(key),
    setItem: async (key, value) => void items.set(key, value),
    removeItem: async (key) => void items.delete(key),
  };
}

const session = (userId: string, impersonatedBy: string | null = null): SessionData => ({
  session: { id: "s1", impersonatedBy },
  user: { id: userId, email: `${userId}@example.com`, name: userId },
});

const query = (queryKey: unknown[], status: "success" | "error" | "pending") => ({ queryKey, state: { status } }) as never;

afterEach(() => {
  localStorage.clear();
  vi.useRealTimers();
});

describe("what is persisted", () => {
  it.each([
    [["profiles", "list"], "success", true],
    [["vault", "p1", "items"], "success", true],
    [[42], "success", true],
    [["vault", "p1", "items"], "error", false],
    [["vault", "p1", "items"], "pending", false],
    [["staff", "users"], "success", false],
    [["staff-overview", "p1"], "success", false],
    [["workflows", "staff"], "success", true],
  ] as const)("%j (%s) → %s", (key, status, kept) => {
    expect(shouldPersistQuery(query([...key], status))).toBe(kept);
  });

  it.each([
    ["u_1", "v1:u_1"],
    [null, "v1:anon"],
    [undefined, "v1:anon"],
    ["", "v1:anon"],
  ])("buster for %j is %j", (userId, buster) => {
    expect(cacheBuster(userId)).toBe(buster);
  });
});

describe("the persister", () => {
  const client = { timestamp: 1, buster: "v1:anon", clientState: { queries: [], mutations: [] } };

  it.each([
    ["signed out (or not known yet)", null, undefined],
    ["a staff member viewing as the user", session("u_2", "staff_9"), undefined],
    ["the user themselves", session("u_2"), "v1:u_2"],
  ])("%s → written with buster %s", async (_, current, buster) => {
    const storage = memoryStorage();
    await createQueryCachePersister(storage, () => current).persistClient(client);
    const stored = storage.items.get(PERSISTED_QUERY_CACHE_KEY);
    expect(stored && JSON.parse(stored).buster).toBe(buster);
    expect(storage.items.size).toBe(buster ? 1 : 0);
  });

  it("drops a write still waiting out the throttle when the user signs out meanwhile", async () => {
    vi.useFakeTimers();
    const storage = memoryStorage();
    let current: SessionData | null = session("u_2");
    const persister = createQueryCachePersister(storage, () => current);
    await persister.persistClient(client);
    const waiting = persister.persistClient({ ...client, timestamp: 2 });
    // Sign-out: the session ends, then its persisted copy is deleted.
    current = null;
    await storage.removeItem(PERSISTED_QUERY_CACHE_KEY);
    await vi.advanceTimersByTimeAsync(2_000);
    await waiting;
    expect(storage.items.has(PERSISTED_QUERY_CACHE_KEY)).toBe(false);
  });
});

describe("a save and the next start's restore", () => {
  async function saveFor(userId: string, storage: StringStorage) {
    const writer = new QueryClient();
    writer.setQueryData(["profiles", "list"], { profiles: [{ id: "p1", name: "Home" }], activeProfileId: "p1" });
    writer.setQueryData(["staff", "overview"], { secret: true });
    await writer.prefetchQuery({ queryKey: ["vault", "p1", "health"], queryFn: () => Promise.reject(new Error("down")), retry: false });
    await persistQueryClientSave({ queryClient: writer, ...persistOptions(createQueryCachePersister(storage, () => session(userId))) });
  }

  async function restoreRemembering(userId: string | null, storage: StringStorage) {
    if (userId) localStorage.setItem(SESSION_USER_KEY, JSON.stringify({ id: userId, email: "a@example.com" }));
    const reader = new QueryClient();
    await persistQueryClientRestore({ queryClient: reader, ...persistOptions(createQueryCachePersister(storage, () => null)) });
    return reader;
  }

  it("brings back the user's successful reads and nothing of the staff console", async () => {
    const storage = memoryStorage();
    await saveFor("u_1", storage);
    const reader = await restoreRemembering("u_1", storage);
    expect(reader.getQueryData(["profiles", "list"])).toEqual({ profiles: [{ id: "p1", name: "Home" }], activeProfileId: "p1" });
    expect(reader.getQueryData(["staff", "overview"])).toBeUndefined();
    expect(reader.getQueryCache().find({ queryKey: ["vault", "p1", "health"] })).toBeUndefined();
  });

  it.each([
    ["another remembered user", "u_other"],
    ["no remembered user", null],
  ])("is thrown away for %s", async (_, remembered) => {
    const storage = memoryStorage();
    await saveFor("u_1", storage);
    const reader = await restoreRemembering(remembered, storage);
    expect(reader.getQueryData(["profiles", "list"])).toBeUndefined();
    expect(storage.items.has(PERSISTED_QUERY_CACHE_KEY)).toBe(false);
  });

  it("is thrown away once a week old", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    const storage = memoryStorage();
    await saveFor("u_1", storage);
    vi.setSystemTime(Date.now() + PERSISTED_CACHE_MAX_AGE_MS - 60_000);
    expect((await restoreRemembering("u_1", storage)).getQueryData(["profiles", "list"])).toBeDefined();
    vi.setSystemTime(Date.now() + 120_000);
    expect((await restoreRemembering("u_1", storage)).getQueryData(["profiles", "list"])).toBeUndefined();
  });
});
