// The agent's questions, answered one at a time in the waiting panel. A choice question offers
// numbered options (a single choice commits at once) and a field for the user's own words; a
// date question offers a day. The last answer sends every answer as one message.
import { Check } from "lucide-react";
import { useState, type KeyboardEvent } from "react";
import { Button, cx, isEditableTarget } from "../../../ui";
import type { Question, QuestionSet } from "../../types";
import {
  answerParts,
  answerText,
  dayAnswer,
  emptyAnswer,
  isAnswered,
  questionLabel,
  SKIP_ANSWER,
  type QuestionAnswer,
} from "./questionAnswers";

/** "Tuesday, 5 Jan 2026" in the user's own date style. */
function dayText(value: string): string {
  const [year, month, day] = value.split("-").map(Number);
  return new Date(year, month - 1, day).toLocaleDateString([], { weekday: "long", day: "numeric", month: "short", year: "numeric" });
}

function ChoiceOptions({
  question,
  answer,
  onPick,
}: {
  question: Question;
  answer: QuestionAnswer;
  onPick(label: string): void;
}) {
  return (
    <ol className="flex flex-col gap-1.5">
      {question.options!.map((option, index) => {
        const picked = answer.picks.includes(option.label);
        return (
          <li key={option.label}>
            <button
              type="button"
              aria-pressed={picked}
              onClick={() => onPick(option.label)}
              className={cx(
                "flex w-full items-start gap-3 rounded-lg border px-3 py-2 text-left text-sm hover:bg-muted",
                picked ? "border-primary bg-primary/5" : "border-border",
              )}
            >
              <span className="inline-flex size-5 shrink-0 items-center justify-center rounded border border-border text-xs tabular-nums">
                {picked ? <Check aria-hidden="true" className="size-3.5" /> : index + 1}
              </span>
              <span className="flex min-w-0 flex-col">
                <span className="font-medium">
                  {option.label}
                  {option.recommended && <span className="ml-2 text-xs font-normal text-muted-foreground">Recommended</span>}
                </span>
                {option.description && <span className="text-xs text-muted-foreground">{option.description}</span>}
              </span>
            </button>
          </li>
        );
      })}
    </ol>
  );
}

export function QuestionCard({ set, disabled, onSend }: { set: QuestionSet; disabled: boolean; onSend(text: string): void }) {
  const count = set.questions.length;
  const [step, setStep] = useState(0);
  const [answers, setAnswers] = useState<QuestionAnswer[]>(() => set.questions.map(emptyAnswer));
  const question = set.questions[step];
  const answer = answers[step];
  const isChoice = question.kind !== "date";
  const last = step === count - 1;

  const advance = (next: QuestionAnswer[]) => {
    if (last) onSend(answerText(set, next));
    else setStep(step + 1);
  };
  const update = (value: QuestionAnswer) => {
    const next = answers.slice();
    next[step] = value;
    setAnswers(next);
    return next;
  };
  const pick = (label: string) => {
    if (disabled) return;
    if (question.multiSelect) {
      const picks = answer.picks.includes(label) ? answer.picks.filter((p) => p !== label) : [...answer.picks, label];
      update({ ...answer, picks });
      return;
    }
    // A single choice is the whole answer: it commits at once and replaces typed words.
    advance(update({ picks: [label], free: "" }));
  };
  const commit = () => {
    if (!disabled && isAnswered(answer)) advance(answers);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (disabled || event.altKey || event.ctrlKey || event.metaKey) return;
    const inField = isEditableTarget(event.target);
    if (isChoice && !inField && /^[1-9]$/.test(event.key)) {
      const option = question.options?.[Number(event.key) - 1];
      if (option) {
        event.preventDefault();
        pick(option.label);
      }
      return;
    }
    if (event.key !== "Enter" || event.shiftKey) return;
    if (isAnswered(answer)) {
      event.preventDefault();
      commit();
    } else if (!inField) {
      const recommended = question.options?.find((option) => option.recommended);
      if (recommended) {
        event.preventDefault();
        pick(recommended.label);
      }
    }
  };

  const showCommit = question.multiSelect || !isChoice || answer.free.trim() !== "";

  return (
    <div onKeyDown={onKeyDown} className="flex flex-col gap-3" aria-disabled={disabled || undefined}>
      <div className="flex items-center justify-between gap-3">
        <h3 className="text-sm font-semibold">Velto needs your input</h3>
        {count > 1 && (
          <span className="flex items-center gap-2 text-xs text-muted-foreground">
            {step + 1} of {count}
            <span aria-hidden="true" className="flex gap-1">
              {set.questions.map((_, index) => (
                <span key={index} className={cx("h-1 w-4 rounded-full", index <= step ? "bg-primary" : "bg-muted")} />
              ))}
            </span>
          </span>
        )}
      </div>
      {step > 0 && (
        <ul className="flex flex-col gap-1 text-xs">
          {set.questions.slice(0, step).map((earlier, index) => (
            <li key={index}>
              <button
                type="button"
                onClick={() => setStep(index)}
                aria-label={`Change this answer: ${questionLabel(earlier)}`}
                className="text-left text-muted-foreground hover:text-foreground"
              >
                <span className="font-medium">{questionLabel(earlier)}</span>: {answerParts(answers[index]).join(", ")}
              </button>
            </li>
          ))}
        </ul>
      )}
      <div className="flex flex-col gap-1">
        {question.header && <span className="text-xs font-medium text-muted-foreground uppercase">{question.header}</span>}
        <p className="text-sm font-medium">{question.question}</p>
        {question.details && <p className="text-xs text-muted-foreground">{question.details}</p>}
      </div>
      {isChoice ? (
        <>
          <ChoiceOptions question={question} answer={answer} onPick={pick} />
          <input
            type="text"
            value={answer.free}
            disabled={disabled}
            placeholder="Something else…"
            aria-label={`Your own answer to: ${question.question}`}
            onChange={(event) => update({ picks: question.multiSelect ? answer.picks : [], free: event.target.value })}
            className="h-9 rounded-md border border-border bg-background px-3 text-sm"
          />
        </>
      ) : (
        <label className="flex flex-col gap-1 text-sm">
          <input
            type="date"
            value={answer.picks[0] ?? ""}
            disabled={disabled}
            placeholder="Pick a date"
            aria-label={question.question}
            onChange={(event) => {
              const [year, month, day] = event.target.value.split("-").map(Number);
              update({ picks: event.target.value ? [dayAnswer(new Date(year, month - 1, day))] : [], free: "" });
            }}
            className="h-9 rounded-md border border-border bg-background px-3"
          />
          <span className="text-xs text-muted-foreground">{answer.picks[0] ? dayText(answer.picks[0]) : "Pick a date"}</span>
        </label>
      )}
      <div className="flex items-center justify-end gap-2">
        {step > 0 && (
          <Button variant="ghost" size="sm" disabled={disabled} onClick={() => setStep(step - 1)}>
            Back
          </Button>
        )}
        <Button variant="outline" size="sm" disabled={disabled} onClick={() => onSend(SKIP_ANSWER)}>
          Skip
        </Button>
        {showCommit && (
          <Button size="sm" disabled={disabled || !isAnswered(answer)} onClick={commit}>
            {last ? "Send" : "Next"}
          </Button>
        )}
      </div>
    </div>
  );
}
