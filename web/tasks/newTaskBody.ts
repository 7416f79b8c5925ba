// The body of the make call from the "New task" form: trimmed texts, blank ones left out, the
// due day as its last local millisecond, no category for "__none__".
import { endOfLocalDay } from "./taskText";
import type { NewTask } from "./types";

export const NO_CATEGORY = "__none__";

export interface NewTaskForm {
  title: string;
  description: string;
  steps: string[];
  /** The assignee's account id; null for the user. */
  assignee: string | null;
  /** "YYYY-MM-DD" or "". */
  due: string;
  category: string;
  priority: number;
}

export function newTaskBody(form: NewTaskForm): NewTask {
  const body: NewTask = { title: form.title.trim(), priority: form.priority };
  const description = form.description.trim();
  if (description) body.description = description;
  const due = endOfLocalDay(form.due);
  if (due !== null) body.due_at = due;
  if (form.category && form.category !== NO_CATEGORY) body.category = form.category;
  const steps = form.steps.map((step) => step.trim()).filter(Boolean);
  if (steps.length > 0) body.steps = steps.map((title) => ({ title }));
  if (form.assignee) body.user = form.assignee;
  return body;
}

export const submitLabel = (assigneeName: string | null) => (assigneeName ? `Make and assign to ${assigneeName}` : "Make task");
export const madeText = (assigneeName: string | null) => (assigneeName ? `Made and assigned to ${assigneeName}` : "Made");
