// What the settings dialog sends: only what changed, as at most two act calls.
import { NO_CATEGORY } from "./newTaskBody";
import { endOfLocalDay, localDay, repeatChoice, repeatOf, type RepeatChoice } from "./taskText";
import type { Task } from "./types";

export interface TaskSettingsForm {
  title: string;
  description: string;
  category: string;
  priority: number;
  due: string;
  repeat: RepeatChoice;
  days: number;
}

export function settingsFormOf(task: Task): TaskSettingsForm {
  const { choice, days } = repeatChoice(task.repeat);
  return {
    title: task.title ?? "",
    description: task.description ?? "",
    category: task.category || NO_CATEGORY,
    priority: task.priority ?? 0,
    due: typeof task.due_at === "number" ? localDay(task.due_at) : "",
    repeat: choice,
    days,
  };
}

export function settingsEdits(before: TaskSettingsForm, after: TaskSettingsForm): Array<{ action: string; fields: Record<string, unknown> }> {
  const details: Record<string, unknown> = {};
  if (after.title.trim() && after.title.trim() !== before.title.trim()) details.title = after.title.trim();
  if (after.description.trim() !== before.description.trim()) details.description = after.description.trim() || null;
  if (after.category !== before.category && after.category !== NO_CATEGORY) details.category = after.category;
  if (after.priority !== before.priority) details.priority = after.priority;
  const dates: Record<string, unknown> = {};
  if (after.due !== before.due) dates.due_at = endOfLocalDay(after.due);
  const repeatBefore = JSON.stringify(repeatOf(before.repeat, before.days));
  const repeatAfter = repeatOf(after.repeat, after.days);
  if (JSON.stringify(repeatAfter) !== repeatBefore) dates.repeat = repeatAfter;
  const edits = [];
  if (Object.keys(details).length > 0) edits.push({ action: "edit_title_description", fields: details });
  if (Object.keys(dates).length > 0) edits.push({ action: "edit_due_date", fields: dates });
  return edits;
}
