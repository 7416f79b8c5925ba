// Starting points offered under the create form: each fills the name, instructions and trigger.
import { twelveHourTime } from "./schedule";
import type { ScheduleFrequency } from "./types";

export interface WorkflowTemplate {
  label: string;
  frequency: ScheduleFrequency;
  time: string;
  instructions: string;
}

export const WORKFLOW_TEMPLATES: WorkflowTemplate[] = [
  {
    label: "Daily briefing",
    frequency: "weekdays",
    time: "08:00",
    instructions:
      "Every weekday at 8 AM, summarize today's calendar events and my unread emails, and send me a short briefing.",
  },
  {
    label: "Email triage",
    frequency: "weekdays",
    time: "09:00",
    instructions: "Every weekday at 9 AM, categorize and prioritize my inbox and draft replies for the urgent emails.",
  },
  {
    label: "Daily sales summary",
    frequency: "daily",
    time: "19:00",
    instructions: "Every day at 7 PM, summarize yesterday's payments and total revenue and email me the recap.",
  },
  {
    label: "Meeting prep",
    frequency: "weekdays",
    time: "07:30",
    instructions:
      "Every weekday at 7:30 AM, look at today's meetings and brief me on the attendees and recent email context for each.",
  },
  {
    label: "Log to a spreadsheet",
    frequency: "daily",
    time: "18:00",
    instructions: "Every day at 6 PM, append the day's new entries to my Google Sheet and keep the columns tidy.",
  },
];

/** The short trigger text a template card shows: "Weekdays · 8:00 AM". */
export function templateTriggerText(template: WorkflowTemplate): string {
  return `${template.frequency === "weekdays" ? "Weekdays" : "Daily"} · ${twelveHourTime(template.time)}`;
}
