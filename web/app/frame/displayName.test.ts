import { describe, expect, it } from "vitest";
import { getDisplayName } from "./displayName";

describe("getDisplayName", () => {
  it.each([
    [{ name: "Ada Lovelace", email: "ada@example.com" }, "Ada Lovelace"],
    [{ name: "  ", email: "ada@example.com" }, "ada@example.com"],
    [{ name: null, email: "ada@example.com" }, "ada@example.com"],
    [null, ""],
  ])("%j → %j", (user, expected) => {
    expect(getDisplayName(user)).toBe(expected);
  });
});
