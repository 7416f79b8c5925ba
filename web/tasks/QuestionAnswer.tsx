// Answering the question a task asks the user: pay, yes/no, one button an option, or a form.
import { useState } from "react";
import { Button, TextField } from "../ui";
import { answerOf, answerShape, formProblem, formValues, type QuestionField } from "./question";
import { toastDone } from "./taskToasts";
import { rupees } from "./taskText";
import type { Task } from "./types";
import type { TaskActions } from "./useTaskActions";

export function QuestionAnswer({ target, fields, prompt, actions }: { target: Task; fields: QuestionField[]; prompt: string; actions: TaskActions }) {
  const shape = answerShape(fields);
  const send = async (values: Record<string, unknown>) => {
    const after = await actions.run(target, "answer_a_step", { answer: answerOf(values) });
    if (after && shape.kind === "payment") toastDone(`Paid ${rupees(shape.field.amount ?? 0)}`);
    return after;
  };
  return (
    <section aria-label="Question" className="flex flex-col gap-2 rounded-lg border border-primary/40 bg-primary/5 p-3">
      <p className="text-sm font-medium">{prompt}</p>
      {shape.kind === "payment" && (
        <div className="flex items-center gap-2">
          <span className="text-sm">Pay {rupees(shape.field.amount ?? 0)} from your credits?</span>
          <Button size="sm" disabled={actions.pending} onClick={() => void send({ [shape.field.key]: true })}>
            Pay
          </Button>
        </div>
      )}
      {shape.kind === "yes-no" && (
        <div className="flex gap-2">
          <Button size="sm" disabled={actions.pending} onClick={() => void send({ [shape.field.key]: true })}>
            Yes
          </Button>
          <Button size="sm" variant="outline" disabled={actions.pending} onClick={() => void send({ [shape.field.key]: false })}>
            No
          </Button>
        </div>
      )}
      {shape.kind === "choices" && (
        <div className="flex flex-wrap gap-2">
          {shape.field.options.map((option) => (
            <Button key={option} size="sm" variant="outline" disabled={actions.pending} onClick={() => void send({ [shape.field.key]: option })}>
              {option}
            </Button>
          ))}
        </div>
      )}
      {shape.kind === "form" && <QuestionForm fields={fields} pending={actions.pending} onSend={send} />}
    </section>
  );
}

function QuestionForm({ fields, pending, onSend }: { fields: QuestionField[]; pending: boolean; onSend(values: Record<string, unknown>): Promise<unknown> }) {
  const [values, setValues] = useState<Record<string, unknown>>({});
  const [problem, setProblem] = useState<string | null>(null);
  const set = (key: string, value: unknown) => setValues((current) => ({ ...current, [key]: value }));
  return (
    <form
      className="flex flex-col gap-2"
      onSubmit={(event) => {
        event.preventDefault();
        const wrong = formProblem(fields, values);
        setProblem(wrong);
        if (!wrong) void onSend(formValues(fields, values));
      }}
    >
      {fields.map((field) =>
        field.type === "boolean" ? (
          <label key={field.key} className="flex items-center gap-2 text-sm">
            <input type="checkbox" checked={values[field.key] === true} onChange={(event) => set(field.key, event.target.checked)} />
            {field.label}
          </label>
        ) : field.options.length > 0 ? (
          <label key={field.key} className="flex flex-col gap-1 text-sm font-medium">
            {field.label}
            <select className="h-9 rounded-md border border-border bg-background px-2" value={String(values[field.key] ?? "")} onChange={(event) => set(field.key, event.target.value)}>
              <option value="" />
              {field.options.map((option) => (
                <option key={option} value={option}>
                  {option}
                </option>
              ))}
            </select>
          </label>
        ) : (
          <TextField
            key={field.key}
            label={field.label}
            type={field.type === "number" ? "text" : field.type === "date" || field.type === "time" ? field.type : "text"}
            inputMode={field.type === "number" ? "decimal" : undefined}
            placeholder={field.placeholder}
            value={String(values[field.key] ?? "")}
            onChange={(event) => set(field.key, event.target.value)}
          />
        ),
      )}
      {problem && (
        <p role="alert" className="text-sm text-destructive">
          {problem}
        </p>
      )}
      <Button type="submit" size="sm" className="self-start" disabled={pending}>
        Send
      </Button>
    </form>
  );
}
