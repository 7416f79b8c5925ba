// Repeating schedules as people pick them (a time, which days) and as cron expressions the
// service fires on. Reading a stored expression back gives the same picker choices whenever
// the expression is one the picker could have made; anything else is kept as custom text.
import type { Schedule } from "./types";

export const WEEKDAYS = [1, 2, 3, 4, 5];
const ALL_DAYS = [0, 1, 2, 3, 4, 5, 6];
export const DAY_NAMES = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"];

/** The zone the system reports, or UTC when it reports none. */
export function deviceTimeZone(): string {
  try {
    return Intl.DateTimeFormat().resolvedOptions().timeZone || "UTC";
  } catch {
    return "UTC";
  }
}

export function defaultSchedule(): Schedule {
  return { frequency: "weekdays", time: "08:00", days: [...WEEKDAYS], timeZone: deviceTimeZone() };
}

function cronFields(expression: string): string[] {
  return expression.trim().split(/\s+/).filter(Boolean);
}

function parseTime(time: string): { hour: number; minute: number } | null {
  const match = /^(\d{1,2}):(\d{2})$/.exec(time);
  if (!match) return null;
  const hour = Number(match[1]);
  const minute = Number(match[2]);
  return hour <= 23 && minute <= 59 ? { hour, minute } : null;
}

const sortedDays = (days: number[]): number[] => [...new Set(days)].sort((a, b) => a - b);

/** The cron expression of a schedule, or null when these settings make none. */
export function scheduleToCron(schedule: Schedule): string | null {
  if (schedule.frequency === "custom") {
    const fields = cronFields(schedule.expression ?? "");
    return fields.length === 5 ? (schedule.expression ?? "").trim() : null;
  }
  const time = parseTime(schedule.time);
  if (!time) return null;
  const head = `${time.minute} ${time.hour} * *`;
  switch (schedule.frequency) {
    case "daily":
      return `${head} *`;
    case "weekdays":
      return `${head} 1-5`;
    case "pick_days": {
      const days = sortedDays(schedule.days);
      return days.length ? `${head} ${days.join(",")}` : null;
    }
  }
}

const pad = (n: number) => String(n).padStart(2, "0");

/** The schedule a stored expression stands for, or null when it is not five fields. */
export function cronToSchedule(expression: string, timeZone: string): Schedule | null {
  const fields = cronFields(expression);
  if (fields.length !== 5) return null;
  const custom: Schedule = { frequency: "custom", time: "08:00", days: [], timeZone, expression: fields.join(" ") };
  const [minuteField, hourField, dayOfMonth, month, rest] = fields;
  if (!/^\d+$/.test(minuteField) || !/^\d+$/.test(hourField) || dayOfMonth !== "*" || month !== "*") return custom;
  const minute = Number(minuteField);
  const hour = Number(hourField);
  if (minute > 59 || hour > 23) return custom;
  const time = `${pad(hour)}:${pad(minute)}`;
  if (rest === "*") return { frequency: "daily", time, days: [], timeZone };
  if (rest === "1-5") return { frequency: "weekdays", time, days: [...WEEKDAYS], timeZone };
  if (/^\d+(,\d+)*$/.test(rest)) {
    const days = rest.split(",").map(Number);
    if (days.every((day) => day <= 6)) return { frequency: "pick_days", time, days, timeZone };
  }
  return custom;
}

/** "8:00 AM" from "08:00"; the text as it is when it is not a time. */
export function twelveHourTime(time: string): string {
  const parsed = parseTime(time);
  if (!parsed) return time;
  const hour = parsed.hour % 12 === 0 ? 12 : parsed.hour % 12;
  return `${hour}:${pad(parsed.minute)} ${parsed.hour < 12 ? "AM" : "PM"}`;
}

function daysText(days: number[]): string {
  const sorted = sortedDays(days);
  const same = (other: number[]) => sorted.length === other.length && sorted.every((day, i) => day === other[i]);
  if (same(ALL_DAYS)) return "every day";
  if (same(WEEKDAYS)) return "weekdays";
  if (same([0, 6])) return "weekends";
  return sorted.map((day) => DAY_NAMES[day] ?? String(day)).join(", ");
}

/** The schedule in words, without its zone. */
export function scheduleSummary(schedule: Schedule): string {
  const at = twelveHourTime(schedule.time);
  switch (schedule.frequency) {
    case "daily":
      return `Daily at ${at}`;
    case "weekdays":
      return `Weekdays at ${at}`;
    case "pick_days":
      return schedule.days.length ? `${daysText(schedule.days)} at ${at}` : `Pick days at ${at}`;
    case "custom": {
      const expression = (schedule.expression ?? "").trim();
      return expression ? `Custom: ${expression}` : "Custom schedule";
    }
  }
}

/** The summary with its zone, as sent to the service and shown under the editor. */
export function scheduleSummaryWithZone(schedule: Schedule): string {
  return `${scheduleSummary(schedule)} (${schedule.timeZone})`;
}

/** Why these settings make no schedule, or null when they do. */
export function scheduleError(schedule: Schedule): string | null {
  if (schedule.frequency === "custom" && cronFields(schedule.expression ?? "").length !== 5) {
    return "Enter a valid 5-field cron expression (e.g. 0 9 * * 1-5).";
  }
  if (schedule.frequency !== "custom" && !parseTime(schedule.time)) return "Pick a valid time.";
  if (schedule.frequency === "pick_days" && schedule.days.length === 0) return "Select at least one day.";
  if (scheduleToCron(schedule) === null) return "Could not build a schedule from these settings.";
  return null;
}
