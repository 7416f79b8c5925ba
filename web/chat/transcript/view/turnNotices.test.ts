import { describe, expect, test } from "vitest";
import { assistant, user } from "./testing/messages";
import { lastUserMessageWithText, resetText, usageLimitText } from "./turnNotices";

const time = (date: Date) => `${date.getHours()}:${String(date.getMinutes()).padStart(2, "0")}`;
const day = (date: Date) => `${date.getMonth() + 1}/${date.getDate()}`;
const now = new Date(2026, 4, 10, 15, 0);

describe("usage limit notice", () => {
  test.each([
    ["later today", new Date(2026, 4, 10, 18, 5).getTime(), " · Resets at 18:05"],
    ["already passed", new Date(2026, 4, 9, 9, 0).toISOString(), " · Resets at 9:00"],
    ["tomorrow", new Date(2026, 4, 11, 0, 30).getTime(), " · Resets tomorrow at 0:30"],
    ["later", new Date(2026, 5, 2, 7, 15).getTime(), " · Resets on 6/2 at 7:15"],
    ["unreadable", "soon", ""],
  ])("reset %s", (_name, resetsAt, text) => expect(resetText(resetsAt, now, time, day)).toBe(text));

  test.each([
    ["daily spend", { code: "usage_limit", limit: "daily_spend_usd", resetsAt: null }, "This account reached its 24-hour spending limit"],
    ["monthly spend with a reset", { code: "usage_limit", limit: "monthly_spend_usd", resetsAt: new Date(2026, 4, 11, 8, 0).getTime() }, "This account reached its 30-day spending limit · Resets tomorrow at 8:00"],
    ["another limit uses the message", { code: "usage_limit", limit: "requests", resetsAt: null }, "Too many requests."],
  ])("%s", (_name, limit, text) => {
    expect(usageLimitText({ message: "Too many requests.", limit }, now, time, day)).toBe(text);
  });
});

test("try again uses the last user message that has text", () => {
  const wanted = user("draft the memo");
  expect(lastUserMessageWithText([user("first"), wanted, assistant("ok"), user("  "), assistant("x")])).toBe(wanted);
  expect(lastUserMessageWithText([assistant("x")])).toBeNull();
});
