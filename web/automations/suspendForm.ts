// The form a suspended run asks to be filled: reading its version-1 payload (anything else
// asks only for a message), the starting values and drafts, the checks before sending, and
// the resume data sent back.
import type { ResumeData } from "./workflowCalls";

export const FIELD_TYPES = ["boolean", "string", "text", "date", "time", "number", "enum", "select", "multiselect", "file", "table", "document", "browser"] as const;
export type SuspendFieldType = (typeof FIELD_TYPES)[number];

export interface TableColumn {
  key: string;
  label: string;
  editable?: boolean;
  options?: string[];
  multiple?: boolean;
}

export interface SuspendField {
  key: string;
  type: SuspendFieldType;
  label: string;
  description?: string;
  required: boolean;
  default?: unknown;
  display?: string;
  options: string[];
  placeholder?: string;
  multiple?: boolean;
  accept?: string;
  document?: string;
  columns: TableColumn[];
  rows: Record<string, unknown>[];
  rowsAddable?: boolean;
  url?: string;
  hiddenWhen: { field: string; in?: unknown[]; noneOf?: unknown[] }[];
}

export interface SuspendFormRequest {
  prompt?: string;
  fields: SuspendField[];
  assignee?: string;
  threadSessionId?: string;
}

type Values = Record<string, unknown>;
const isObject = (value: unknown): value is Record<string, unknown> => value !== null && typeof value === "object" && !Array.isArray(value);
const str = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);
const strings = (value: unknown): string[] => (Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : []);

function readColumns(value: unknown): TableColumn[] | null {
  if (!Array.isArray(value) || value.length === 0) return null;
  const columns: TableColumn[] = [];
  for (const column of value) {
    const key = isObject(column) ? (str(column.key) ?? str(column.id))?.trim() : undefined;
    if (!key || !isObject(column)) return null;
    columns.push({ key, label: str(column.label) ?? key, editable: column.editable !== false, options: Array.isArray(column.options) ? strings(column.options) : undefined, multiple: column.multiple === true });
  }
  return columns;
}

function readField(raw: unknown): SuspendField | null {
  if (!isObject(raw)) return null;
  const key = (str(raw.key) ?? str(raw.id))?.trim();
  const type = raw.type as SuspendFieldType;
  if (!key || !FIELD_TYPES.includes(type)) return null;
  const options = strings(raw.options);
  if ((type === "enum" || type === "select" || type === "multiselect") && options.length === 0) return null;
  const columns = type === "table" ? readColumns(raw.columns) : [];
  if (columns === null) return null;
  const url = str(raw.url);
  if (type === "browser" && !(url && /^https?:\/\//i.test(url) && URL.canParse(url))) return null;
  const hiddenWhen = (Array.isArray(raw.hidden_when) ? raw.hidden_when : [])
    .filter(isObject)
    .map((rule) => ({ field: str(rule.field) ?? "", in: Array.isArray(rule.in) ? rule.in : undefined, noneOf: Array.isArray(rule.none_of) ? rule.none_of : undefined }))
    .filter((rule) => rule.field);
  return {
    key,
    type,
    label: str(raw.label) ?? key,
    description: str(raw.description),
    required: raw.required === true,
    default: raw.default,
    display: str(raw.display),
    options,
    placeholder: str(raw.placeholder),
    multiple: raw.multiple === true,
    accept: str(raw.accept),
    document: str(raw.document),
    columns,
    rows: Array.isArray(raw.rows) ? raw.rows.filter(isObject) : [],
    rowsAddable: raw.rows_addable === true,
    url,
    hiddenWhen,
  };
}

/** The form of a version-1 payload; any other payload (or none) asks only for a message. */
export function readSuspendPayload(payload: unknown): SuspendFormRequest {
  const base: SuspendFormRequest = { fields: [] };
  if (!isObject(payload)) return base;
  base.assignee = str(payload.assignee);
  base.threadSessionId = isObject(payload.thread) ? str(payload.thread.session_id) : undefined;
  if (payload.version !== 1 || !Array.isArray(payload.fields)) return base;
  const fields = payload.fields.map(readField);
  if (fields.some((field) => field === null)) return base;
  return { ...base, prompt: str(payload.prompt), fields: fields as SuspendField[] };
}

export function initialValue(field: SuspendField): unknown {
  switch (field.type) {
    case "boolean":
      return field.default === true;
    case "multiselect":
      return strings(field.default);
    case "number":
      return typeof field.default === "number" ? String(field.default) : (str(field.default) ?? "");
    case "table":
      return field.rows;
    case "file":
      return field.multiple ? [] : (str(field.default) ?? "");
    default:
      return str(field.default) ?? "";
  }
}

export function isHidden(field: SuspendField, values: Values): boolean {
  return field.hiddenWhen.some((rule) => {
    const value = values[rule.field];
    if (rule.in) return rule.in.includes(value);
    if (rule.noneOf) return !rule.noneOf.includes(value);
    return false;
  });
}

export function isEmptyValue(value: unknown): boolean {
  if (Array.isArray(value)) return value.length === 0;
  if (typeof value === "string") return value.trim() === "";
  return value === undefined || value === null;
}

/** The first problem with the answers, naming the field; null when they can be sent. */
export function validateSuspendValues(fields: SuspendField[], values: Values, partial = false): { key: string | null; message: string } | null {
  const shown = fields.filter((field) => !isHidden(field, values));
  for (const field of shown) {
    const value = values[field.key];
    if (field.type === "boolean") continue;
    if (!partial && field.required && isEmptyValue(value)) return { key: field.key, message: `${field.label} is required.` };
    if (field.type === "number" && !isEmptyValue(value) && !Number.isFinite(Number(String(value).trim()))) {
      return { key: field.key, message: `${field.label} must be a number.` };
    }
  }
  if (partial && !shown.some((field) => field.type !== "boolean" && !isEmptyValue(values[field.key]))) {
    return { key: null, message: "Fill in what you have first." };
  }
  return null;
}

export function requiredLeftText(fields: SuspendField[], values: Values): string {
  const left = fields.filter((field) => !isHidden(field, values) && field.required && field.type !== "boolean" && isEmptyValue(values[field.key])).length;
  if (left === 0) return "All required fields filled";
  return `${left} required field${left === 1 ? "" : "s"} left`;
}

function wireValue(field: SuspendField, value: unknown): unknown {
  switch (field.type) {
    case "boolean":
      return value === true;
    case "multiselect":
      return strings(value);
    case "number":
      return Number(String(value).trim());
    case "table":
      return Array.isArray(value) ? value : [];
    case "file":
      return Array.isArray(value) ? value.map((id) => ({ vault_item_id: id })) : { vault_item_id: String(value).trim() };
    default:
      return String(value ?? "").trim();
  }
}

/** What resumes the run: the shown fields that hold something, the message and the thread. */
export function buildResumeData(asked: SuspendFormRequest, values: Values, message: string): ResumeData {
  const fields: Values = {};
  for (const field of asked.fields) {
    if (isHidden(field, values)) continue;
    const value = values[field.key];
    if (field.type !== "boolean" && isEmptyValue(value)) continue;
    fields[field.key] = wireValue(field, value);
  }
  const data: ResumeData = { version: 1, fields };
  if (message.trim()) data.message = message.trim();
  if (asked.threadSessionId) data.thread = { session_id: asked.threadSessionId };
  return data;
}

const DRAFT_PREFIX = "velto.suspend-draft.";
const DRAFT_MAX_AGE_MS = 30 * 24 * 60 * 60 * 1000;
export const draftKey = (runId: string, stepId: string) => `${DRAFT_PREFIX}${runId}:${stepId}`;

export function readDraft(storage: Storage, runId: string, stepId: string, fields: SuspendField[]): Values | null {
  try {
    const saved = JSON.parse(storage.getItem(draftKey(runId, stepId)) ?? "null") as { values?: unknown } | null;
    if (!saved || !isObject(saved.values)) return null;
    const keys = new Set(fields.map((field) => field.key));
    return Object.fromEntries(Object.entries(saved.values).filter(([key]) => keys.has(key)));
  } catch {
    return null;
  }
}

export function saveDraft(storage: Storage, runId: string, stepId: string, values: Values, now = Date.now()): void {
  try {
    storage.setItem(draftKey(runId, stepId), JSON.stringify({ savedAt: now, values }));
  } catch {
    // A full storage loses the draft, not the answers on screen.
  }
}

/** Drafts older than 30 days go when any form opens. */
export function pruneDrafts(storage: Storage, now = Date.now()): void {
  const stale: string[] = [];
  for (let i = 0; i < storage.length; i++) {
    const key = storage.key(i);
    if (!key?.startsWith(DRAFT_PREFIX)) continue;
    try {
      const savedAt = (JSON.parse(storage.getItem(key) ?? "null") as { savedAt?: unknown } | null)?.savedAt;
      if (typeof savedAt !== "number" || now - savedAt > DRAFT_MAX_AGE_MS) stale.push(key);
    } catch {
      stale.push(key);
    }
  }
  for (const key of stale) storage.removeItem(key);
}
