import { describe, expect, it } from "vitest";
import { firstName, greeting, tagline, taglineHash, TAGLINES } from "./greeting";

describe("greeting", () => {
  it.each<[number, string]>([
    [0, "Up late, Ana?"],
    [4, "Up late, Ana?"],
    [5, "Good morning, Ana"],
    [11, "Good morning, Ana"],
    [12, "Good afternoon, Ana"],
    [16, "Good afternoon, Ana"],
    [17, "Good evening, Ana"],
    [23, "Good evening, Ana"],
  ])("at %i h reads %j", (hour, text) => {
    expect(greeting(hour, firstName("  Ana  Lima "))).toBe(text);
  });

  it("leaves the name out when there is none", () => {
    expect(greeting(9, firstName(""))).toBe("Good morning");
  });
});

describe("tagline", () => {
  // Worked by hand: "ab" → 97, then 97 × 31 + 98 = 3105.
  it.each<[string, number]>([
    ["", 0],
    ["a", 97],
    ["ab", 3105],
    // Long enough to pass 2^32: the product must wrap, not lose precision as a float would.
    ["2026-12-15:anonymous", 1106234360],
  ])("hash of %j is %i", (text, hash) => {
    expect(taglineHash(text)).toBe(hash);
  });

  it("picks by the local date and the profile", () => {
    const morning = new Date(2026, 11, 15, 8, 0);
    const evening = new Date(2026, 11, 15, 22, 30);
    expect(tagline(morning, null)).toBe(TAGLINES[1106234360 % 6]);
    expect(tagline(evening, null)).toBe(tagline(morning, null));
    expect(tagline(morning, "p1")).toBe(TAGLINES[taglineHash("2026-12-15:p1") % 6]);
  });
});
