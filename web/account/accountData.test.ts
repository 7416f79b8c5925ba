import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { applyAuthReplyHeaders, clearSessionToken } from "../platform/http/authSession";
import { runClearOnSignOut } from "./signOutHandlers";
import { installAccountDataHandlers, registerMemoryCache, registerOfflineStore } from "./accountData";

let uninstall: () => void;
const removers: (() => void)[] = [];

function register(kind: "offline" | "memory", drop = vi.fn()) {
  removers.push(kind === "offline" ? registerOfflineStore(drop) : registerMemoryCache(drop));
  return drop;
}

beforeEach(() => {
  uninstall = installAccountDataHandlers();
});
afterEach(() => {
  uninstall();
  removers.splice(0).forEach((remove) => remove());
  delete window.__VELTO__;
  clearSessionToken();
});

describe("account data handlers", () => {
  it("sign-out clears offline stores and in-memory caches, even past one that fails", async () => {
    const outbox = register("offline", vi.fn().mockRejectedValue(new Error("IndexedDB blocked")));
    const conversations = register("offline");
    const staffConsole = register("memory");

    const failures = await runClearOnSignOut();
    expect(outbox).toHaveBeenCalledOnce();
    expect(conversations).toHaveBeenCalledOnce();
    expect(staffConsole).toHaveBeenCalledOnce();
    expect(failures).toEqual([new Error("IndexedDB blocked")]);
  });

  it("a new session drops the in-memory caches but keeps the offline stores", async () => {
    window.__VELTO__ = { invoke: vi.fn(), listen: () => () => undefined, emit: () => undefined };
    const outbox = register("offline");
    const pageFrames = register("memory");

    applyAuthReplyHeaders(new Response(null, { headers: { "set-auth-token": "next-session" } }));
    await vi.waitFor(() => expect(pageFrames).toHaveBeenCalledOnce());
    expect(outbox).not.toHaveBeenCalled();
  });

  it("an entry that unregisters is no longer run", async () => {
    const drop = vi.fn();
    registerOfflineStore(drop)();
    await runClearOnSignOut();
    expect(drop).not.toHaveBeenCalled();
  });
});
