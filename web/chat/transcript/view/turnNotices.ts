// The notices at the end of a turn, in the order the strip shows them.
import type { ChatMessage, StopReason, TurnError } from "../../types";

const SPEND_LIMITS: Record<string, string> = {
  daily_spend_usd: "This account reached its 24-hour spending limit",
  monthly_spend_usd: "This account reached its 30-day spending limit",
};

export const STOPPED_NOTICES: Record<StopReason, string> = {
  turn_budget: "I reached my step limit before finishing",
  timed_out: "I ran out of time before finishing",
};

export const hourMinutes = (date: Date) => date.toLocaleTimeString([], { hour: "numeric", minute: "2-digit" });
export const monthDay = (date: Date) => date.toLocaleDateString([], { month: "long", day: "numeric" });

function startOfDay(date: Date): number {
  return new Date(date.getFullYear(), date.getMonth(), date.getDate()).getTime();
}

/** " · Resets at …", "tomorrow at …" or "on {month day} at …", by the user's calendar. */
export function resetText(resetsAt: string | number, now: Date, time = hourMinutes, day = monthDay): string {
  const when = new Date(resetsAt);
  if (Number.isNaN(when.getTime())) return "";
  const today = startOfDay(now);
  const target = startOfDay(when);
  const tomorrow = startOfDay(new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1));
  if (target <= today) return ` · Resets at ${time(when)}`;
  if (target === tomorrow) return ` · Resets tomorrow at ${time(when)}`;
  return ` · Resets on ${day(when)} at ${time(when)}`;
}

/** The line of a failed turn that hit a usage limit. */
export function usageLimitText(error: TurnError, now: Date, time = hourMinutes, day = monthDay): string {
  const limit = error.limit;
  const headline = (limit?.limit && SPEND_LIMITS[limit.limit]) || error.message;
  return limit?.resetsAt != null ? headline + resetText(limit.resetsAt, now, time, day) : headline;
}

/** The last user message with text: what "Try again" sends once more. */
export function lastUserMessageWithText(messages: readonly ChatMessage[]): ChatMessage | null {
  for (let i = messages.length - 1; i >= 0; i -= 1) {
    const message = messages[i];
    if (message.role === "user" && message.content.trim() !== "") return message;
  }
  return null;
}
