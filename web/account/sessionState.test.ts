import { describe, expect, it } from "vitest";
import { fakeFetch, json } from "../platform/testing/fakeFetch";
import { getSessionState, refetchSession, sessionFromReply } from "./sessionState";

const user = { id: "u1", email: "a@b.c", name: "Ada" };

describe("sessionFromReply", () => {
  it.each([
    ["session and user", { session: { id: "s1" }, user }, true],
    ["no session", { user }, false],
    ["no user", { session: { id: "s1" } }, false],
    ["a user without id", { session: { id: "s1" }, user: { email: "a@b.c" } }, false],
    ["null", null, false],
  ])("%s → signed in: %s", (_case, reply, signedIn) => {
    expect(sessionFromReply(reply) !== null).toBe(signedIn);
  });
});

describe("refetchSession", () => {
  // After a good read, a later one fails: only a reply that there is no session signs out.
  const failingReads: { name: string; reply: () => Response | Promise<Response>; kept: boolean }[] = [
    { name: "an unreachable service", reply: () => Promise.reject(new TypeError("Failed to fetch")), kept: true },
    { name: "a server error", reply: () => json({ error: { message: "boom" } }, 500), kept: true },
    { name: "a plain 503", reply: () => json({ error: { message: "down" } }, 503), kept: true },
    {
      name: "sign-in that is not up yet",
      reply: () => json({ error: { code: "AUTH_UNAVAILABLE", message: "starting" } }, 503, { "Retry-After": "0" }),
      kept: true,
    },
    { name: "a refused session", reply: () => json({ error: { code: "UNAUTHORIZED", message: "no" } }, 401), kept: false },
    { name: "a reply without a session", reply: () => json(null), kept: false },
  ];
  it.each(failingReads)("$name → the session is kept: $kept", async ({ reply, kept }) => {
    let failing = false;
    fakeFetch(() => (failing ? reply() : json({ session: { id: "s1" }, user })));
    await refetchSession();
    expect(getSessionState()).toMatchObject({ data: { session: { id: "s1" } }, isPending: false });
    failing = true;
    await refetchSession();
    expect(getSessionState().data?.session.id ?? null).toBe(kept ? "s1" : null);
  });

  it("joins a read in flight and reads once more after it, so the last answer is current", async () => {
    let answer = 0;
    const { callsTo } = fakeFetch(() => json(answer++ === 0 ? null : { session: { id: "s2" }, user }));
    await Promise.all([refetchSession(), refetchSession(), refetchSession()]);
    expect(callsTo("/api/auth/get-session")).toHaveLength(2);
    expect(getSessionState().data?.session.id).toBe("s2");
  });
});
