import { expect, it } from "vitest";
import { relativeTimeText } from "./relativeTime";

const now = Date.parse("2026-06-15T12:00:00Z");
const ago = (ms: number) => new Date(now - ms).toISOString();

it.each<[string, string | null, string]>([
  ["under 5 s", ago(4_999), "just now"],
  ["seconds", ago(42_000), "42s ago"],
  ["minutes round to the nearest", ago(90_000), "2m ago"],
  ["hours round to the nearest", ago(89 * 60_000), "1h ago"],
  ["days", ago(36 * 3_600_000), "2d ago"],
  ["29 days", ago(29 * 86_400_000), "29d ago"],
  ["a time in the future reads as now", new Date(now + 60_000).toISOString(), "just now"],
  ["unreadable", "not a time", "—"],
  ["missing", null, "—"],
])("%s", (_name, time, expected) => {
  expect(relativeTimeText(time, now)).toBe(expected);
});

it("30 days and more show the date", () => {
  expect(relativeTimeText(ago(30 * 86_400_000), now)).toBe(new Date(now - 30 * 86_400_000).toLocaleDateString());
});
