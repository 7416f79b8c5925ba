import { afterEach, describe, expect, test, vi } from "vitest";
import { cronToSchedule, scheduleSummary, scheduleToCron } from "./schedule";
import { templateTriggerText, WORKFLOW_TEMPLATES } from "./templates";
import {
  cronTriggerFromTemplate,
  defaultTriggerForm,
  eventLabel,
  shouldActivateOnCreate,
  slugFromLabel,
  triggerFormFromApi,
  triggerSummary,
  triggerToApiPayload,
  validateCreateWorkflowInput,
  validateTriggerForm,
  validateUpdateWorkflowInput,
} from "./triggerForm";
import type { Schedule, TriggerForm } from "./types";

const zone = "Europe/Berlin";
const schedule = (over: Partial<Schedule>): Schedule => ({ frequency: "weekdays", time: "08:00", days: [1, 2, 3, 4, 5], timeZone: zone, ...over });

function withDeviceZone(timeZone: string | undefined) {
  vi.spyOn(Intl, "DateTimeFormat").mockImplementation(
    () => ({ resolvedOptions: () => ({ timeZone }) }) as unknown as Intl.DateTimeFormat,
  );
}

afterEach(() => vi.restoreAllMocks());

describe("schedule to cron", () => {
  test.each([
    { name: "weekdays without leading zeros", schedule: schedule({ time: "08:00" }), cron: "0 8 * * 1-5" },
    { name: "daily ignores the picked days", schedule: schedule({ frequency: "daily", time: "19:05", days: [2] }), cron: "5 19 * * *" },
    { name: "picked days sorted and de-duplicated", schedule: schedule({ frequency: "pick_days", days: [3, 1, 3] }), cron: "0 8 * * 1,3" },
    { name: "one-digit hour", schedule: schedule({ frequency: "daily", time: "7:30" }), cron: "30 7 * * *" },
    { name: "midnight", schedule: schedule({ frequency: "daily", time: "00:00" }), cron: "0 0 * * *" },
    { name: "custom trimmed", schedule: schedule({ frequency: "custom", expression: "  */5 * * * *  " }), cron: "*/5 * * * *" },
    { name: "custom with four fields", schedule: schedule({ frequency: "custom", expression: "0 9 * *" }), cron: null },
    { name: "custom with six fields", schedule: schedule({ frequency: "custom", expression: "0 0 9 * * 1" }), cron: null },
    { name: "hour 24", schedule: schedule({ time: "24:00" }), cron: null },
    { name: "minute 60", schedule: schedule({ time: "08:60" }), cron: null },
    { name: "not a time", schedule: schedule({ time: "8am" }), cron: null },
    { name: "no picked day", schedule: schedule({ frequency: "pick_days", days: [] }), cron: null },
  ])("$name", ({ schedule, cron }) => {
    expect(scheduleToCron(schedule)).toBe(cron);
  });
});

describe("cron to schedule", () => {
  test.each([
    { cron: "30 7 * * 1-5", read: { frequency: "weekdays", time: "07:30", days: [1, 2, 3, 4, 5] } },
    { cron: "0 19 * * *", read: { frequency: "daily", time: "19:00", days: [] } },
    { cron: "0 9 * * 1,2,3,4,5", read: { frequency: "pick_days", time: "09:00", days: [1, 2, 3, 4, 5] } },
    { cron: "0 9 * * 3,1", read: { frequency: "pick_days", time: "09:00", days: [3, 1] } },
    { cron: "*/5 * * * *", read: { frequency: "custom", time: "08:00", days: [], expression: "*/5 * * * *" } },
    { cron: "0 9 1 * *", read: { frequency: "custom", time: "08:00", days: [], expression: "0 9 1 * *" } },
    { cron: "0 9 * * 1,7", read: { frequency: "custom", time: "08:00", days: [], expression: "0 9 * * 1,7" } },
    { cron: "61 9 * * *", read: { frequency: "custom", time: "08:00", days: [], expression: "61 9 * * *" } },
    { cron: "0 9 * * 0-6", read: { frequency: "custom", time: "08:00", days: [], expression: "0 9 * * 0-6" } },
  ])("$cron", ({ cron, read }) => {
    expect(cronToSchedule(cron, zone)).toEqual({ ...read, timeZone: zone });
  });

  test.each(["0 9 * *", "", "0 0 9 * * 1"])("%j is not a schedule", (cron) => {
    expect(cronToSchedule(cron, zone)).toBeNull();
  });

  test("every schedule the picker makes reads back as itself", () => {
    const made = [
      schedule({ frequency: "daily", time: "06:05", days: [] }),
      schedule({ frequency: "weekdays", time: "23:59" }),
      schedule({ frequency: "pick_days", time: "00:00", days: [0, 6] }),
    ];
    for (const original of made) expect(cronToSchedule(scheduleToCron(original)!, zone)).toEqual(original);
  });
});

describe("schedule summary", () => {
  test.each([
    { schedule: schedule({ time: "08:00" }), text: "Weekdays at 8:00 AM" },
    { schedule: schedule({ frequency: "daily", time: "00:15" }), text: "Daily at 12:15 AM" },
    { schedule: schedule({ frequency: "daily", time: "12:00" }), text: "Daily at 12:00 PM" },
    { schedule: schedule({ frequency: "daily", time: "19:00" }), text: "Daily at 7:00 PM" },
    { schedule: schedule({ frequency: "pick_days", days: [3, 1] }), text: "Mon, Wed at 8:00 AM" },
    { schedule: schedule({ frequency: "pick_days", days: [5, 4, 3, 2, 1] }), text: "weekdays at 8:00 AM" },
    { schedule: schedule({ frequency: "pick_days", days: [6, 0] }), text: "weekends at 8:00 AM" },
    { schedule: schedule({ frequency: "pick_days", days: [0, 1, 2, 3, 4, 5, 6] }), text: "every day at 8:00 AM" },
    { schedule: schedule({ frequency: "pick_days", days: [] }), text: "Pick days at 8:00 AM" },
    { schedule: schedule({ frequency: "custom", expression: " 0 9 * * 1 " }), text: "Custom: 0 9 * * 1" },
    { schedule: schedule({ frequency: "custom", expression: " " }), text: "Custom schedule" },
  ])("$text", ({ schedule, text }) => {
    expect(scheduleSummary(schedule)).toBe(text);
  });
});

describe("validation, first failing rule wins", () => {
  const cron = (over: Partial<Schedule>): TriggerForm => ({ kind: "cron", schedule: schedule(over) });
  test.each([
    { name: "custom without five fields", form: cron({ frequency: "custom", expression: "0 9 * *", time: "bad" }), error: "Enter a valid 5-field cron expression (e.g. 0 9 * * 1-5)." },
    { name: "custom ignores the time", form: cron({ frequency: "custom", expression: "0 9 * * 1", time: "" }), error: null },
    { name: "bad time before missing days", form: cron({ frequency: "pick_days", time: "25:00", days: [] }), error: "Pick a valid time." },
    { name: "no day", form: cron({ frequency: "pick_days", days: [] }), error: "Select at least one day." },
    { name: "good schedule", form: cron({}), error: null },
    { name: "event without type", form: { kind: "event", source: "vault", eventType: " ", filter: {} }, error: "Pick the event that starts this workflow." },
    { name: "event", form: { kind: "event", source: "vault", eventType: "item.added", filter: {} }, error: null },
    { name: "blank webhook path", form: { kind: "webhook", path: "  " }, error: "Webhook path is required." },
    { name: "webhook path with a slash", form: { kind: "webhook", path: "a/b" }, error: "Webhook path may only use letters, numbers, hyphens, and underscores." },
    { name: "webhook path with a dot", form: { kind: "webhook", path: "a.b" }, error: "Webhook path may only use letters, numbers, hyphens, and underscores." },
    { name: "webhook path starting with a hyphen", form: { kind: "webhook", path: "-a" }, error: "Webhook path may only use letters, numbers, hyphens, and underscores." },
    { name: "webhook path", form: { kind: "webhook", path: " 9new_lead-x " }, error: null },
    { name: "manual", form: { kind: "manual" }, error: null },
  ] as { name: string; form: TriggerForm; error: string | null }[])("$name", ({ form, error }) => {
    expect(validateTriggerForm(form)).toBe(error);
  });

  test.each([
    { input: { label: " ", instructions: " ", trigger: { kind: "webhook", path: "" } }, create: "Name is required.", update: "Name is required." },
    { input: { label: "Brief", instructions: " ", trigger: { kind: "webhook", path: "" } }, create: "Instructions are required.", update: "Webhook path is required." },
    { input: { label: "Brief", instructions: "Do it", trigger: { kind: "webhook", path: "" } }, create: "Webhook path is required.", update: "Webhook path is required." },
    { input: { label: "Brief", instructions: "Do it", trigger: { kind: "manual" } }, create: null, update: null },
  ] as { input: { label: string; instructions: string; trigger: TriggerForm }; create: string | null; update: string | null }[])(
    "$create / $update",
    ({ input, create, update }) => {
      expect(validateCreateWorkflowInput(input)).toBe(create);
      expect(validateUpdateWorkflowInput(input)).toBe(update);
    },
  );
});

describe("trigger forms and their wire records", () => {
  test.each([
    { zone: "Asia/Kolkata", expected: "Asia/Kolkata" },
    { zone: undefined, expected: "UTC" },
  ])("defaults use the device zone $expected", ({ zone, expected }) => {
    withDeviceZone(zone);
    expect(defaultTriggerForm("cron")).toEqual({ kind: "cron", schedule: { frequency: "weekdays", time: "08:00", days: [1, 2, 3, 4, 5], timeZone: expected } });
    expect(cronTriggerFromTemplate("daily", "19:00")).toEqual({ kind: "cron", schedule: { frequency: "daily", time: "19:00", days: [1, 2, 3, 4, 5], timeZone: expected } });
  });

  test.each([
    { kind: "manual", form: { kind: "manual" } },
    { kind: "event", form: { kind: "event", source: "", eventType: "", filter: {} } },
    { kind: "webhook", form: { kind: "webhook", path: "incoming" } },
  ] as const)("default $kind", ({ kind, form }) => {
    expect(defaultTriggerForm(kind)).toEqual(form);
    expect(shouldActivateOnCreate(form)).toBe(kind !== "manual");
  });

  test.each([
    {
      name: "picked days stored sorted with the zone in the summary",
      form: { kind: "cron", schedule: schedule({ frequency: "pick_days", days: [3, 1] }) },
      record: { trigger_type: "cron", config: { expression: "0 8 * * 1,3", human: "Mon, Wed at 8:00 AM (Europe/Berlin)", timezone: zone }, enabled: true },
    },
    {
      name: "every day drops the days picked before",
      form: { kind: "cron", schedule: schedule({ frequency: "daily", days: [2, 4] }) },
      record: { trigger_type: "cron", config: { expression: "0 8 * * *", human: "Daily at 8:00 AM (Europe/Berlin)", timezone: zone }, enabled: true },
    },
    {
      name: "event without a filter sends none",
      form: { kind: "event", source: " vault ", eventType: " item.added ", filter: {} },
      record: { trigger_type: "event", config: { source: "vault", event_type: "item.added" }, enabled: true },
    },
    {
      name: "event with its filter",
      form: { kind: "event", source: "vault", eventType: "item.added", filter: { kind: "file" } },
      record: { trigger_type: "event", config: { source: "vault", event_type: "item.added", filter: { kind: "file" } }, enabled: true },
    },
    { name: "webhook trimmed", form: { kind: "webhook", path: " leads " }, record: { trigger_type: "webhook", config: { path: "leads" }, enabled: true } },
    { name: "manual", form: { kind: "manual" }, record: { trigger_type: "manual", config: {}, enabled: true } },
  ] as { name: string; form: TriggerForm; record: unknown }[])("$name", ({ form, record }) => {
    expect(triggerToApiPayload(form)).toEqual(record);
  });

  test("a schedule that makes no expression is refused", () => {
    expect(() => triggerToApiPayload({ kind: "cron", schedule: schedule({ frequency: "pick_days", days: [] }) })).toThrow("Invalid schedule.");
  });

  test.each([
    {
      name: "weekdays at 07:30",
      record: { trigger_type: "cron", config: { expression: "30 7 * * 1-5", timezone: "America/New_York" } },
      form: { kind: "cron", schedule: { frequency: "weekdays", time: "07:30", days: [1, 2, 3, 4, 5], timeZone: "America/New_York" } },
    },
    {
      name: "a zone missing reads as UTC",
      record: { trigger_type: "cron", config: { expression: "*/5 * * * *" } },
      form: { kind: "cron", schedule: { frequency: "custom", time: "08:00", days: [], timeZone: "UTC", expression: "*/5 * * * *" } },
    },
    {
      name: "a four-field expression falls back to the default",
      record: { trigger_type: "cron", config: { expression: "0 9 * *", timezone: "Asia/Tokyo" } },
      form: { kind: "cron", schedule: { frequency: "weekdays", time: "08:00", days: [1, 2, 3, 4, 5], timeZone: "Europe/Paris" } },
    },
    {
      name: "an event filter that is not a plain object is dropped",
      record: { trigger_type: "event", config: { source: "tasks", filter: ["x"] } },
      form: { kind: "event", source: "tasks", eventType: "", filter: {} },
    },
    { name: "a webhook without a path", record: { trigger_type: "webhook", config: {} }, form: { kind: "webhook", path: "incoming" } },
    { name: "an unknown type", record: { trigger_type: "email", config: { path: "x" } }, form: { kind: "manual" } },
    { name: "no trigger", record: undefined, form: { kind: "manual" } },
  ])("$name", ({ record, form }) => {
    withDeviceZone("Europe/Paris");
    expect(triggerFormFromApi(record as never)).toEqual(form);
  });

  test.each([
    { name: "manual", form: { kind: "manual" }, text: "Manual — run on demand" },
    { name: "schedule", form: { kind: "cron", schedule: schedule({}) }, text: "Weekdays at 8:00 AM (Europe/Berlin)" },
    { name: "schedule that cannot be built", form: { kind: "cron", schedule: schedule({ time: "nope" }) }, text: "Scheduled" },
    { name: "offered event", form: { kind: "event", source: "vault", eventType: "item.added", filter: {} }, text: "A Vault item is added" },
    { name: "built-in event", form: { kind: "event", source: "razorpay", eventType: "payment.failed", filter: {} }, text: "Razorpay: a payment fails" },
    { name: "unknown event", form: { kind: "event", source: "", eventType: "", filter: {} }, text: "event · …" },
    { name: "webhook", form: { kind: "webhook", path: " leads " }, text: "Webhook · leads" },
    { name: "webhook without path", form: { kind: "webhook", path: "" }, text: "Webhook" },
  ] as { name: string; form: TriggerForm; text: string }[])("summary: $name", ({ form, text }) => {
    expect(triggerSummary(form, [{ source: "vault", event_type: "item.added", label: "A Vault item is added" }])).toBe(text);
  });

  test.each([
    ["google_gmail", "message.received", undefined, "Gmail: a new email arrives"],
    ["razorpay", "payment.captured", undefined, "Razorpay: a payment is captured"],
    ["razorpay", "payment.captured", "Paid", "Paid"],
    ["tasks", "", undefined, "tasks · …"],
  ])("event label %s/%s", (source, type, label, text) => {
    expect(eventLabel(source, type, label)).toBe(text);
  });
});

describe("slugs", () => {
  test.each([
    [" Daily Briefing! ", "daily-briefing"],
    ["--Email  triage--", "email-triage"],
    ["Ünïcode café", "n-code-caf"],
    ["x".repeat(47) + " tail", "x".repeat(47)],
    ["🙂 !!", "workflow-" + (1_700_000_000_000).toString(36)],
  ])("%j", (label, slug) => {
    expect(slugFromLabel(label, () => 1_700_000_000_000)).toBe(slug);
  });
});

describe("templates", () => {
  test("each template's trigger text matches the schedule it fills", () => {
    withDeviceZone("UTC");
    const shown = WORKFLOW_TEMPLATES.map((template) => [template.label, templateTriggerText(template), triggerSummary(cronTriggerFromTemplate(template.frequency, template.time))]);
    expect(shown).toEqual([
      ["Daily briefing", "Weekdays · 8:00 AM", "Weekdays at 8:00 AM (UTC)"],
      ["Email triage", "Weekdays · 9:00 AM", "Weekdays at 9:00 AM (UTC)"],
      ["Daily sales summary", "Daily · 7:00 PM", "Daily at 7:00 PM (UTC)"],
      ["Meeting prep", "Weekdays · 7:30 AM", "Weekdays at 7:30 AM (UTC)"],
      ["Log to a spreadsheet", "Daily · 6:00 PM", "Daily at 6:00 PM (UTC)"],
    ]);
  });
});
