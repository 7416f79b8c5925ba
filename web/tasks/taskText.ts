// How a task reads on the board: its title, priority, the person it is pending on, why an
// action is refused, its update lines, due date and repeat. Pure, so each rule is a table.
import type { ConversationEntry, Permission, Person, Repeat, Task } from "./types";

export const PRIORITY_LABELS = ["Normal", "Soon", "High", "Urgent"] as const;
export const URGENT = 3;

export const clampPriority = (priority: number | null | undefined): number =>
  Math.min(URGENT, Math.max(0, Math.round(typeof priority === "number" && Number.isFinite(priority) ? priority : 0)));

export const priorityLabel = (priority: number | null | undefined): string => PRIORITY_LABELS[clampPriority(priority)];

export const taskTitle = (task: Pick<Task, "title">): string => task.title?.trim() || "Task";

export const isFinished = (task: Pick<Task, "state">): boolean => task.state === "done" || task.state === "dropped";

/** The person a task waits on: its assignee, or its creator while it has none. */
export const pendingOn = (task: Pick<Task, "assignee" | "creator">): Person | null => task.assignee ?? task.creator ?? null;

export function personName(person: Person | null | undefined): string {
  if (!person) return "Someone";
  if (person.is_you) return "You";
  const name = person.name?.trim();
  if (person.is_velto) return name && name !== "Velto" ? `${name}'s Velto` : "Velto";
  return name || "Someone";
}

const REASONS: Record<string, string> = {
  Finished: "This is finished. Reopen it to change it.",
  OpenSteps: "Steps under it are still open.",
  WorkflowOwns: "A workflow runs this step.",
  VeltoOff: "Let Velto work is off.",
  Payment: "Paying finishes this.",
  UnpaidBefore: "Waiting on payment.",
  PaidPayment: "Paid. A refund is how this is undone.",
  UnpaidInside: "A payment in it is still unpaid. Dismiss it to waive it.",
};
export const NOT_YOURS = "This is not yours to change.";

export const reasonText = (code: string | undefined): string => (code !== undefined && REASONS[code]) || NOT_YOURS;

const permissionOf = (task: Pick<Task, "may">, action: string): Permission | undefined =>
  task.may?.find((entry) => entry.action === action);

export const may = (task: Pick<Task, "may">, action: string): boolean => permissionOf(task, action)?.allowed === true;

/** Why the action is refused (its first reason), or null when it is allowed. */
export function refusal(task: Pick<Task, "may">, action: string): string | null {
  const permission = permissionOf(task, action);
  if (permission?.allowed) return null;
  return reasonText(permission?.because?.[0]);
}

const UPDATE_VERBS: Record<string, string> = {
  answered: "answered",
  done: "finished",
  reopened: "reopened",
  edited: "edited",
  steps_changed: "changed the steps of",
  handed_over: "assigned",
  taken_back: "took back",
  collaborator: "changed who is on",
  waiting_on: "changed what holds up",
  dropped: "dismissed",
};

/** An update line: "{who} {verb} “{title}”", with the reason of a dismissal and what an edit changed. */
export function updateText(entry: Pick<ConversationEntry, "by" | "by_you" | "what" | "body">, title: string): string {
  const who = entry.by_you ? "You" : personName(entry.by);
  const verb = UPDATE_VERBS[entry.what ?? ""] ?? "changed";
  const body = entry.body?.trim();
  let text = `${who} ${verb} “${title}”`;
  if (body && entry.what === "dropped") text += `: ${body}`;
  if (body && entry.what === "edited") text += ` (${body})`;
  return text;
}

export type RepeatChoice = "none" | "daily" | "weekly" | "monthly" | "custom";
export const DEFAULT_CUSTOM_DAYS = 14;

/** A stored repeat as one of the settings dialog's choices (with its days for "Every few days…"). */
export function repeatChoice(repeat: Repeat | undefined): { choice: RepeatChoice; days: number } {
  if (repeat && "every_months" in repeat && repeat.every_months === 1) return { choice: "monthly", days: DEFAULT_CUSTOM_DAYS };
  if (repeat && "every_days" in repeat && Number.isInteger(repeat.every_days) && repeat.every_days >= 1) {
    if (repeat.every_days === 1) return { choice: "daily", days: DEFAULT_CUSTOM_DAYS };
    if (repeat.every_days === 7) return { choice: "weekly", days: DEFAULT_CUSTOM_DAYS };
    return { choice: "custom", days: repeat.every_days };
  }
  return { choice: "none", days: DEFAULT_CUSTOM_DAYS };
}

export function repeatOf(choice: RepeatChoice, days: number): Repeat {
  switch (choice) {
    case "daily":
      return { every_days: 1 };
    case "weekly":
      return { every_days: 7 };
    case "monthly":
      return { every_months: 1 };
    case "custom":
      return { every_days: Math.max(1, Math.round(Number.isFinite(days) ? days : DEFAULT_CUSTOM_DAYS)) };
    default:
      return null;
  }
}

/** A calendar day ("2026-12-18") as the last millisecond of that day in local time. */
export function endOfLocalDay(day: string): number | null {
  const match = /^(\d{4})-(\d{2})-(\d{2})$/.exec(day);
  if (!match) return null;
  return new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]), 23, 59, 59, 999).getTime();
}

/** The input value ("YYYY-MM-DD") of a stored due time, in local time. */
export function localDay(ms: number): string {
  const date = new Date(ms);
  const pad = (n: number) => String(n).padStart(2, "0");
  return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

const DAY_MS = 86_400_000;

function dueDate(ms: number, now: number): string {
  const date = new Date(ms);
  const sameYear = date.getFullYear() === new Date(now).getFullYear();
  return date.toLocaleDateString(undefined, { weekday: "short", day: "numeric", month: "short", ...(sameYear ? {} : { year: "numeric" }) });
}

export function dueText(dueAt: number, now: number): string {
  if (dueAt >= now) return `Due ${dueDate(dueAt, now)}`;
  const days = Math.max(1, Math.round((now - dueAt) / DAY_MS));
  return `${days}d overdue · was due ${dueDate(dueAt, now)}`;
}

/** Indian rupees, with paise shown only below ₹10. */
export function rupees(amount: number): string {
  const digits = Math.abs(amount) < 10 ? 2 : 0;
  return new Intl.NumberFormat("en-IN", { style: "currency", currency: "INR", minimumFractionDigits: digits, maximumFractionDigits: digits }).format(amount);
}

/** The amount of a payment step as typed, or the sentence that says what is wrong with it. */
export function paymentAmount(text: string, limit: number | null): { amount: number } | { error: string } {
  if (limit !== null && limit < 1) return { error: "This account can't ask payments." };
  const trimmed = text.trim();
  const amount = /^\d+$/.test(trimmed) ? Number(trimmed) : NaN;
  const wrong = !Number.isSafeInteger(amount) || amount < 1 || (limit !== null && amount > limit);
  if (!wrong) return { amount };
  return { error: limit !== null ? `Enter a whole amount up to ${rupees(limit)}.` : "Enter a whole amount." };
}
