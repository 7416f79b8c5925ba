// The one trigger a workflow's editor shows: its form, its wire record, its summary and the
// sentences that say why a form cannot be saved.
import { cronToSchedule, defaultSchedule, deviceTimeZone, scheduleError, scheduleSummaryWithZone, scheduleToCron, WEEKDAYS } from "./schedule";
import type { ScheduleFrequency, TriggerEvent, TriggerForm, TriggerKind, TriggerRecord } from "./types";

export const DEFAULT_WEBHOOK_PATH = "incoming";

export function defaultTriggerForm(kind: TriggerKind): TriggerForm {
  switch (kind) {
    case "manual":
      return { kind: "manual" };
    case "cron":
      return { kind: "cron", schedule: defaultSchedule() };
    case "event":
      return { kind: "event", source: "", eventType: "", filter: {} };
    case "webhook":
      return { kind: "webhook", path: DEFAULT_WEBHOOK_PATH };
  }
}

export function cronTriggerFromTemplate(frequency: ScheduleFrequency, time: string): TriggerForm {
  return { kind: "cron", schedule: { frequency, time, days: [...WEEKDAYS], timeZone: deviceTimeZone() } };
}

export const shouldActivateOnCreate = (form: TriggerForm): boolean => form.kind !== "manual";

const text = (value: unknown): string => (typeof value === "string" ? value : "");

const isPlainObject = (value: unknown): value is Record<string, unknown> =>
  value !== null && typeof value === "object" && !Array.isArray(value) && Object.getPrototypeOf(value) === Object.prototype;

export function triggerFormFromApi(record: TriggerRecord | undefined | null): TriggerForm {
  const config = isPlainObject(record?.config) ? record.config : {};
  switch (record?.trigger_type) {
    case "cron": {
      const schedule = cronToSchedule(text(config.expression), text(config.timezone) || "UTC");
      return { kind: "cron", schedule: schedule ?? defaultSchedule() };
    }
    case "event":
      return {
        kind: "event",
        source: text(config.source),
        eventType: text(config.event_type),
        filter: isPlainObject(config.filter) ? config.filter : {},
      };
    case "webhook":
      return { kind: "webhook", path: text(config.path) || DEFAULT_WEBHOOK_PATH };
    default:
      return { kind: "manual" };
  }
}

/** The wire record of a form; throws "Invalid schedule." when a schedule makes no expression. */
export function triggerToApiPayload(form: TriggerForm): TriggerRecord {
  switch (form.kind) {
    case "manual":
      return { trigger_type: "manual", config: {}, enabled: true };
    case "cron": {
      const expression = scheduleToCron(form.schedule);
      if (expression === null) throw new Error("Invalid schedule.");
      const timezone = form.schedule.timeZone.trim();
      return {
        trigger_type: "cron",
        config: { expression, human: scheduleSummaryWithZone({ ...form.schedule, timeZone: timezone }), timezone },
        enabled: true,
      };
    }
    case "event": {
      const config: Record<string, unknown> = { source: form.source.trim(), event_type: form.eventType.trim() };
      if (Object.keys(form.filter).length > 0) config.filter = form.filter;
      return { trigger_type: "event", config, enabled: true };
    }
    case "webhook":
      return { trigger_type: "webhook", config: { path: form.path.trim() }, enabled: true };
  }
}

const BUILT_IN_EVENT_LABELS: Record<string, string> = {
  "google_gmail/message.received": "Gmail: a new email arrives",
  "razorpay/payment.captured": "Razorpay: a payment is captured",
  "razorpay/payment.failed": "Razorpay: a payment fails",
};

export function eventLabel(source: string, eventType: string, label?: string): string {
  if (label) return label;
  return BUILT_IN_EVENT_LABELS[`${source}/${eventType}`] ?? `${source || "event"} · ${eventType || "…"}`;
}

export function triggerSummary(form: TriggerForm, events: TriggerEvent[] = []): string {
  switch (form.kind) {
    case "manual":
      return "Manual — run on demand";
    case "cron":
      return scheduleToCron(form.schedule) === null ? "Scheduled" : scheduleSummaryWithZone(form.schedule);
    case "event": {
      const match = events.find((event) => event.source === form.source && event.event_type === form.eventType);
      return eventLabel(form.source, form.eventType, match?.label);
    }
    case "webhook":
      return form.path.trim() ? `Webhook · ${form.path.trim()}` : "Webhook";
  }
}

const WEBHOOK_PATH = /^[A-Za-z0-9][A-Za-z0-9_-]*$/;

/** Why a trigger form cannot be saved, or null. */
export function validateTriggerForm(form: TriggerForm): string | null {
  switch (form.kind) {
    case "manual":
      return null;
    case "cron":
      return scheduleError(form.schedule);
    case "event":
      return form.source.trim() && form.eventType.trim() ? null : "Pick the event that starts this workflow.";
    case "webhook": {
      const path = form.path.trim();
      if (!path) return "Webhook path is required.";
      return WEBHOOK_PATH.test(path) ? null : "Webhook path may only use letters, numbers, hyphens, and underscores.";
    }
  }
}

export function validateCreateWorkflowInput(input: { label: string; instructions: string; trigger: TriggerForm }): string | null {
  if (!input.label.trim()) return "Name is required.";
  if (!input.instructions.trim()) return "Instructions are required.";
  return validateTriggerForm(input.trigger);
}

export function validateUpdateWorkflowInput(input: { label: string; trigger: TriggerForm }): string | null {
  if (!input.label.trim()) return "Name is required.";
  return validateTriggerForm(input.trigger);
}

/** A short unique-ish name from a label; the clock stands in when the label has no letters or digits. */
export function slugFromLabel(label: string, now: () => number = Date.now): string {
  const slug = label
    .toLowerCase()
    .trim()
    .replace(/[^a-z0-9]+/g, "-")
    .slice(0, 48)
    .replace(/^-+|-+$/g, "");
  return slug || `workflow-${now().toString(36)}`;
}
