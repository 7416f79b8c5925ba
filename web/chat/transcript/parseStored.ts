// Reading the agent's structured asks from untrusted JSON: the arguments of an "ask_user" or
// "connect_account" call as they stream in, and the same shapes stored with a message. Anything
// that does not fit is dropped whole, so the waiting panel never offers a half-formed question.
import type { AccountRequest, Question, QuestionOption, QuestionSet, RunInfo } from "../types";

type Fields = Record<string, unknown>;

function fields(value: unknown): Fields | null {
  return value && typeof value === "object" && !Array.isArray(value) ? (value as Fields) : null;
}

/** A string with content, trimmed; undefined for anything else. */
function filledText(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  const trimmed = value.trim();
  return trimmed === "" ? undefined : trimmed;
}

const MAX_QUESTIONS = 4;
const MIN_OPTIONS = 2;
const MAX_OPTIONS = 4;
// Models mark their suggestion inside the label, as "Tuesday (Recommended)".
const RECOMMENDED_SUFFIX = /\s*\(recommended\)\s*$/i;

function parseOption(raw: unknown): QuestionOption | null {
  const option = fields(raw);
  if (!option || typeof option.label !== "string") return null;
  const marked = RECOMMENDED_SUFFIX.test(option.label);
  const label = filledText(option.label.replace(RECOMMENDED_SUFFIX, ""));
  if (!label) return null;
  const parsed: QuestionOption = { label };
  const description = filledText(option.description);
  if (description) parsed.description = description;
  if (marked || option.recommended === true) parsed.recommended = true;
  return parsed;
}

function parseQuestion(raw: unknown): Question | null {
  const entry = fields(raw);
  const question = entry && filledText(entry.question);
  if (!entry || !question) return null;
  const parsed: Question = { question };
  const header = filledText(entry.header);
  if (header) parsed.header = header;
  const details = filledText(entry.details);
  if (details) parsed.details = details;
  if (entry.multi_select === true || entry.multiSelect === true) parsed.multiSelect = true;
  if (entry.kind === "date") {
    parsed.kind = "date";
    return parsed;
  }
  // Every other question is a choice between a few options.
  if (!Array.isArray(entry.options) || entry.options.length < MIN_OPTIONS || entry.options.length > MAX_OPTIONS) return null;
  const options = entry.options.map(parseOption);
  if (options.some((option) => option === null)) return null;
  parsed.options = options as QuestionOption[];
  return parsed;
}

/** A question set of one to four valid questions, or null. */
export function parseQuestionSet(raw: unknown): QuestionSet | null {
  const set = fields(raw);
  if (!set || !Array.isArray(set.questions)) return null;
  if (set.questions.length < 1 || set.questions.length > MAX_QUESTIONS) return null;
  const questions = set.questions.map(parseQuestion);
  if (questions.some((question) => question === null)) return null;
  return { questions: questions as Question[] };
}

/** A request to connect an account; the account's slug is required. */
export function parseAccountRequest(raw: unknown): AccountRequest | null {
  const request = fields(raw);
  const account = request && filledText(request.account);
  if (!request || !account) return null;
  const parsed: AccountRequest = { account };
  for (const key of ["reason", "url", "label"] as const) {
    const value = filledText(request[key]);
    if (value) parsed[key] = value;
  }
  return parsed;
}

const RUN_STATES = new Set<NonNullable<RunInfo["state"]>>(["done", "failed", "waiting", "working", "canceled"]);

export interface RunFields {
  run_label?: unknown;
  run_state?: unknown;
  run_outcome?: unknown;
  run_files?: unknown;
}

/** What a tool call reports about the workflow run it touched; undefined when it says nothing. */
export function runInfo(raw: RunFields): RunInfo | undefined {
  const run: RunInfo = {};
  const label = filledText(raw.run_label);
  if (label) run.label = label;
  const state = filledText(raw.run_state);
  if (state && RUN_STATES.has(state as NonNullable<RunInfo["state"]>)) run.state = state as RunInfo["state"];
  const outcome = filledText(raw.run_outcome);
  if (outcome) run.outcome = outcome;
  if (Array.isArray(raw.run_files)) {
    const files = raw.run_files.map(filledText).filter((file): file is string => file !== undefined);
    if (files.length > 0) run.files = files;
  }
  return Object.keys(run).length > 0 ? run : undefined;
}
