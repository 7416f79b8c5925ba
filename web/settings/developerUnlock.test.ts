import { describe, expect, test } from "vitest";
import { versionTapNotice } from "./developerUnlock";

describe("tapping the version", () => {
  test.each<[number, boolean, string | null, boolean]>([
    [1, false, null, false],
    [3, false, null, false],
    [4, false, "You're 3 taps away from enabling Developer settings.", false],
    [5, false, "You're 2 taps away from enabling Developer settings.", false],
    [6, false, "You're 1 tap away from enabling Developer settings.", false],
    [7, false, "Developer settings enabled.", true],
    [1, true, "Developer settings are already enabled.", false],
  ])("tap %i (already unlocked: %s)", (taps, unlocked, message, unlocks) => {
    expect(versionTapNotice(taps, unlocked)).toEqual({ message, unlocks });
  });
});
