import { describe, expect, test } from "vitest";
import { elapsedSeconds, escalationLine, nextVerb, PROGRESS_VERBS } from "./progressVerbs";

describe("progress row texts", () => {
  test("the next verb is never the current one, whatever the random draw", () => {
    for (const draw of [0, 0.5, 0.999999]) {
      for (const current of PROGRESS_VERBS) {
        const next = nextVerb(current, () => draw);
        expect(next).not.toBe(current);
        expect(PROGRESS_VERBS).toContain(next);
      }
    }
  });

  test.each([
    [0, null, null],
    [5_999, null, null],
    [6_000, "Still working on it…", "6s"],
    [11_999, "Still working on it…", "11s"],
    [12_000, "This is taking a little longer…", "12s"],
    [25_000, "Still going…", "25s"],
  ])("at %i ms", (elapsed, line, seconds) => {
    expect(escalationLine(elapsed)).toBe(line);
    expect(elapsedSeconds(elapsed)).toBe(seconds);
  });
});
