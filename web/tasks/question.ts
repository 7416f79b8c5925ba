// A task's open question and how it is answered: a payment asks to pay, a single yes/no field
// gets two buttons, a single short choice gets one button an option, and anything else is a
// form. The answer goes back as resume data: version 1 and the fields by key.
import { may } from "./taskText";
import type { ConversationEntry, Task } from "./types";

export interface QuestionField {
  key: string;
  type: string;
  label: string;
  required: boolean;
  options: string[];
  amount?: number;
  placeholder?: string;
}

function readField(value: unknown): QuestionField | null {
  if (typeof value !== "object" || value === null) return null;
  const raw = value as Record<string, unknown>;
  const key = (typeof raw.key === "string" && raw.key.trim()) || (typeof raw.id === "string" && raw.id.trim()) || "";
  if (!key || typeof raw.type !== "string") return null;
  return {
    key,
    type: raw.type,
    label: typeof raw.label === "string" && raw.label ? raw.label : key,
    required: raw.required === true,
    options: Array.isArray(raw.options) ? raw.options.filter((o): o is string => typeof o === "string") : [],
    amount: typeof raw.amount === "number" ? raw.amount : undefined,
    placeholder: typeof raw.placeholder === "string" ? raw.placeholder : undefined,
  };
}

export const questionFields = (entry: ConversationEntry): QuestionField[] =>
  (Array.isArray(entry.fields) ? entry.fields : []).map(readField).filter((field): field is QuestionField => field !== null);

/** The question the task asks the user now: open, answerable, with fields and no answer after it. */
export function openQuestion(task: Task): { entry: ConversationEntry; fields: QuestionField[] } | null {
  if (task.state !== "open" || !may(task, "answer_a_step")) return null;
  const lines = task.conversation ?? [];
  const at = lines.map((line) => line.kind).lastIndexOf("question");
  if (at < 0 || lines.slice(at + 1).some((line) => line.kind === "answer")) return null;
  const fields = questionFields(lines[at]);
  return fields.length > 0 ? { entry: lines[at], fields } : null;
}

export type AnswerShape =
  | { kind: "payment"; field: QuestionField }
  | { kind: "yes-no"; field: QuestionField }
  | { kind: "choices"; field: QuestionField }
  | { kind: "form" };

const SHORT_CHOICES_CHARS = 28;

export function answerShape(fields: readonly QuestionField[]): AnswerShape {
  const payment = fields.find((field) => field.type === "payment");
  if (payment) return { kind: "payment", field: payment };
  if (fields.length !== 1) return { kind: "form" };
  const [field] = fields;
  if (field.type === "boolean") return { kind: "yes-no", field };
  const fewShort =
    field.options.length >= 2 && field.options.length <= 4 && field.options.reduce((sum, option) => sum + option.length, 0) <= SHORT_CHOICES_CHARS;
  if ((field.type === "select" || field.type === "enum") && fewShort) return { kind: "choices", field };
  return { kind: "form" };
}

export const answerOf = (fields: Record<string, unknown>) => ({ version: 1 as const, fields });

/** The sentence for the first required field left empty, or null when the form can go. */
export function formProblem(fields: readonly QuestionField[], values: Record<string, unknown>): string | null {
  for (const field of fields) {
    const value = values[field.key];
    if (field.type === "number" && typeof value === "string" && value.trim() && Number.isNaN(Number(value))) return `${field.label} must be a number.`;
    const empty = value === undefined || (typeof value === "string" && !value.trim()) || (Array.isArray(value) && value.length === 0);
    if (field.required && empty) return `${field.label} is required.`;
  }
  return null;
}

/** Values as the resume data wants them: numbers as numbers, texts trimmed. */
export function formValues(fields: readonly QuestionField[], values: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const field of fields) {
    const value = values[field.key];
    if (value === undefined) continue;
    if (field.type === "number") out[field.key] = typeof value === "string" ? (value.trim() ? Number(value) : undefined) : value;
    else out[field.key] = typeof value === "string" ? value.trim() : value;
  }
  return out;
}
