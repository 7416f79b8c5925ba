// The texts a question set's answers travel as, and reading them back out of the user's reply
// to show an answered set inline.
import type { Question, QuestionSet } from "../../types";

export const SKIP_ANSWER = "I'll skip those questions — go ahead with your best judgment.";
export const NO_ANSWER = "(no answer)";

/** What the user gave for one question: picked option labels and/or their own words, or a day. */
export interface QuestionAnswer {
  picks: string[];
  free: string;
}

export const emptyAnswer = (): QuestionAnswer => ({ picks: [], free: "" });

export function answerParts(answer: QuestionAnswer): string[] {
  const free = answer.free.trim();
  return free ? [...answer.picks, free] : [...answer.picks];
}

export const isAnswered = (answer: QuestionAnswer) => answerParts(answer).length > 0;

export const questionLabel = (question: Question) => question.header?.trim() || question.question;

/** One question: its answers joined; several: one "{label}: {answers}" line each. */
export function answerText(set: QuestionSet, answers: readonly QuestionAnswer[]): string {
  const joined = set.questions.map((_, index) => answerParts(answers[index] ?? emptyAnswer()).join(", ") || NO_ANSWER);
  if (set.questions.length === 1) return joined[0];
  return set.questions.map((question, index) => `${questionLabel(question)}: ${joined[index]}`).join("\n");
}

/** A day as year-month-day with four, two and two digits, in the user's own calendar day. */
export function dayAnswer(day: Date): string {
  const month = String(day.getMonth() + 1).padStart(2, "0");
  const date = String(day.getDate()).padStart(2, "0");
  return `${String(day.getFullYear()).padStart(4, "0")}-${month}-${date}`;
}

/** The answers per question found in the user's reply; null where a question went unanswered. */
export function answersFromReply(set: QuestionSet, reply: string | null): (string | null)[] {
  const text = reply?.trim() ?? "";
  const none = set.questions.map(() => null);
  if (!text || text === SKIP_ANSWER) return none;
  if (set.questions.length === 1) return [text === NO_ANSWER ? null : text];
  const byLabel = new Map<string, string>();
  for (const line of text.split("\n")) {
    const colon = line.indexOf(": ");
    if (colon > 0) byLabel.set(line.slice(0, colon).trim(), line.slice(colon + 2).trim());
  }
  return set.questions.map((question) => {
    const found = byLabel.get(questionLabel(question));
    return found && found !== NO_ANSWER ? found : null;
  });
}
