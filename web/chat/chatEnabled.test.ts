import { describe, expect, test } from "vitest";
import { nextChatEnabled } from "./chatEnabled";

const off = { profileId: null, enabled: false };
const onForA = { profileId: "a", enabled: true };

describe("enabling the chat", () => {
  test.each([
    ["no profile", off, null, "ready", false],
    ["a provisioned agent", off, "a", "ready", true],
    ["a configuration without status", off, "a", null, true],
    ["not provisioned", onForA, "a", "not_provisioned", false],
    ["configuration not known yet", off, "a", undefined, false],
    ["re-reading keeps it on", onForA, "a", undefined, true],
    ["another profile with nothing known yet", onForA, "b", undefined, false],
    ["another profile, provisioned", onForA, "b", "ready", true],
    ["the profile goes away", onForA, null, "ready", false],
  ])("%s", (_name, previous, profileId, status, enabled) => {
    expect(nextChatEnabled(previous, profileId, status)).toEqual({ profileId, enabled });
  });
});
