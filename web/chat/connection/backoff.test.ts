import { describe, expect, test } from "vitest";
import { backoffCeiling, backoffDelay } from "./backoff";

describe("reconnect back-off", () => {
  test.each([
    [0, 1_000, 5_000],
    [1, 2_000, 10_000],
    [2, 4_000, 20_000],
    [3, 8_000, 40_000],
    [4, 16_000, 60_000],
    [5, 16_000, 60_000],
    [6, 16_000, 60_000],
  ])("attempt %i has a ceiling of %i ms, or %i ms after a 1013 close", (attempt, normal, afterTryAgainLater) => {
    expect(backoffCeiling(attempt, null)).toBe(normal);
    expect(backoffCeiling(attempt, 1006)).toBe(normal);
    expect(backoffCeiling(attempt, 1013)).toBe(afterTryAgainLater);
  });

  test("the delay is a whole-millisecond fraction of the ceiling (full jitter)", () => {
    expect(backoffDelay(3, null, () => 0)).toBe(0);
    expect(backoffDelay(3, null, () => 0.5)).toBe(4_000);
    expect(backoffDelay(3, null, () => 0.99999)).toBe(8_000);
    expect(backoffDelay(0, 1013, () => 0.12345)).toBe(617);
    for (let i = 0; i < 200; i++) {
      const delay = backoffDelay(4, 1013);
      expect(Number.isInteger(delay)).toBe(true);
      expect(delay).toBeGreaterThanOrEqual(0);
      expect(delay).toBeLessThanOrEqual(60_000);
    }
  });
});
