import { QueryClient } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { fakeFetch, json } from "../platform/testing/fakeFetch";
import { AUTH_KNOWN_KEY } from "./deviceMarks";
import { onBeforeSignOut, onClearOnSignOut } from "./signOutHandlers";
import { signOut, SIGN_OUT_INCOMPLETE } from "./signOut";
import { SESSION_USER_KEY } from "./userSnapshot";

const toast = vi.hoisted(() => ({ error: vi.fn(), success: vi.fn(), warning: vi.fn() }));
vi.mock("sonner", () => ({ toast }));
const idb = vi.hoisted(() => ({ del: vi.fn() }));
vi.mock("idb-keyval", () => idb);

function signedInDevice() {
  localStorage.setItem("velto.auth.session-token", "bearer");
  localStorage.setItem(AUTH_KNOWN_KEY, "1");
  localStorage.setItem(SESSION_USER_KEY, JSON.stringify({ id: "u1", email: "a@b.c", name: "Ada", image: null }));
  const queryClient = new QueryClient();
  queryClient.setQueryData(["vault", "p1", "items"], [1, 2]);
  return queryClient;
}

beforeEach(() => vi.clearAllMocks());
afterEach(() => localStorage.clear());

describe("signOut", () => {
  it.each([
    ["the service ends the session", 200, false, false],
    ["the service refuses", 500, true, false],
    ["IndexedDB is unavailable", 200, false, true],
  ])("clears the device when %s", async (_case, status, fails, noIndexedDb) => {
    idb.del.mockImplementation(() => {
      if (noIndexedDb) throw new ReferenceError("indexedDB is not defined");
      return Promise.resolve();
    });
    const queryClient = signedInDevice();
    const order: string[] = [];
    const stops = [
      onBeforeSignOut(() => void order.push("before")),
      onClearOnSignOut(() => void order.push("clear")),
    ];
    const { calls } = fakeFetch((call) => {
      order.push(new URL(call.url).pathname);
      return json({ success: status === 200 }, status);
    });

    const outcome = signOut(queryClient);
    if (fails) await expect(outcome).rejects.toBeTruthy();
    else await outcome;

    expect(order).toEqual(["before", "/api/auth/sign-out", "clear"]);
    expect(calls[0].init.method).toBe("POST");
    expect(queryClient.getQueryData(["vault", "p1", "items"])).toBeUndefined();
    expect(idb.del).toHaveBeenCalledWith("velto-query-cache-v1");
    for (const key of ["velto.auth.session-token", AUTH_KNOWN_KEY, SESSION_USER_KEY]) expect(localStorage.getItem(key)).toBeNull();
    if (fails) expect(toast.error).toHaveBeenCalledWith(SIGN_OUT_INCOMPLETE, expect.anything());
    else expect(toast.error).not.toHaveBeenCalled();
    stops.forEach((stop) => stop());
  });

  it("still ends the session on the service and clears when a before-sign-out handler fails", async () => {
    idb.del.mockResolvedValue(undefined);
    const queryClient = signedInDevice();
    const stop = onBeforeSignOut(() => {
      throw new Error("push unregister failed");
    });
    const { callsTo } = fakeFetch(() => json({ success: true }));
    await expect(signOut(queryClient)).rejects.toThrow("push unregister failed");
    expect(callsTo("/api/auth/sign-out")).toHaveLength(1);
    expect(localStorage.getItem(SESSION_USER_KEY)).toBeNull();
    expect(toast.error).toHaveBeenCalledWith(SIGN_OUT_INCOMPLETE, expect.anything());
    stop();
  });
});
