import { afterEach, describe, expect, it } from "vitest";
import { clearCachedSessionUser, getCachedSessionUser, parseUserSnapshot, SESSION_USER_KEY, setCachedSessionUser } from "./userSnapshot";

afterEach(() => localStorage.clear());

describe("the user snapshot", () => {
  it.each([
    ["a complete snapshot", { id: "u1", email: "a@b.c", name: "Ada", image: "/avatars/a.png" }, { id: "u1", email: "a@b.c", name: "Ada", image: "/avatars/a.png" }],
    ["no image reads as null", { id: "u1", email: "a@b.c", name: "Ada" }, { id: "u1", email: "a@b.c", name: "Ada", image: null }],
    ["no name reads as empty", { id: "u1", email: "a@b.c" }, { id: "u1", email: "a@b.c", name: "", image: null }],
    ["no id is none", { email: "a@b.c", name: "Ada" }, null],
    ["no email is none", { id: "u1", name: "Ada" }, null],
    ["an empty id is none", { id: "", email: "a@b.c" }, null],
    ["a number for an id is none", { id: 7, email: "a@b.c" }, null],
  ])("%s", (_case, stored, expected) => {
    expect(parseUserSnapshot(JSON.stringify(stored))).toEqual(expected);
  });

  it.each([null, "", "not json", "null", "[]"])("%j is none", (stored) => {
    expect(parseUserSnapshot(stored)).toBeNull();
  });

  it("keeps only id, e-mail, name and image, and clears", () => {
    setCachedSessionUser({ id: "u1", email: "a@b.c", name: "Ada", image: undefined, role: "admin" } as never);
    expect(JSON.parse(localStorage.getItem(SESSION_USER_KEY)!)).toEqual({ id: "u1", email: "a@b.c", name: "Ada", image: null });
    expect(getCachedSessionUser()?.id).toBe("u1");
    clearCachedSessionUser();
    expect(getCachedSessionUser()).toBeNull();
  });
});
