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
  it("reads the session; an unreachable service keeps what was known", async () => {
    let reachable = true;
    fakeFetch(() => {
      if (!reachable) throw new TypeError("Failed to fetch");
      return json({ session: { id: "s1" }, user });
    });
    await refetchSession();
    expect(getSessionState()).toMatchObject({ data: { session: { id: "s1" } }, isPending: false });
    reachable = false;
    await refetchSession();
    expect(getSessionState().data?.session.id).toBe("s1");
    expect(getSessionState().error?.status).toBe(0);
  });

  it("joins a read in flight and reads once more after it, so the last answer is current", async () => {
    let answer = 0;
    const { callsTo } = fakeFetch(() => json(answer++ === 0 ? null : { session: { id: "s2" }, user }));
    await Promise.all([refetchSession(), refetchSession(), refetchSession()]);
    expect(callsTo("/api/auth/get-session")).toHaveLength(2);
    expect(getSessionState().data?.session.id).toBe("s2");
  });
});
