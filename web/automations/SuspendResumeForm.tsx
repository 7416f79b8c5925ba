// The answer a suspended run waits for: one input per field of its form (or a message when
// the form is not one this version reads), kept as a draft while typed, checked, then sent.
import { useQueryClient } from "@tanstack/react-query";
import { useMemo, useRef, useState, type KeyboardEvent } from "react";
import { toast } from "sonner";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { Button, Checkbox, TextField, Textarea } from "../ui";
import { ExpandTableButton, SpreadsheetGridDialog, type GridRow } from "../vault/grid";
import {
  buildResumeData,
  initialValue,
  isHidden,
  pruneDrafts,
  readDraft,
  readSuspendPayload,
  requiredLeftText,
  saveDraft,
  draftKey,
  validateSuspendValues,
  type SuspendField,
} from "./suspendForm";
import type { StepRun } from "./types";
import { resumeRun } from "./workflowCalls";
import { useProfileId, workflowsKey } from "./workflowQueries";

type Values = Record<string, unknown>;

export function SuspendResumeForm({ runId, step, standalone = false }: { runId: string; workflowId: string; step: StepRun; standalone?: boolean }) {
  const queryClient = useQueryClient();
  const { profileId } = useProfileId();
  const asked = useMemo(() => readSuspendPayload(step.suspend_payload), [step.suspend_payload]);
  const [values, setValues] = useState<Values>(() => {
    pruneDrafts(localStorage);
    const draft = readDraft(localStorage, runId, step.step_id, asked.fields);
    return Object.fromEntries(asked.fields.map((field) => [field.key, draft && field.key in draft ? draft[field.key] : initialValue(field)]));
  });
  const [message, setMessage] = useState("");
  const [error, setError] = useState<string | null>(null);
  const [sending, setSending] = useState(false);
  const form = useRef<HTMLFormElement>(null);

  if (asked.assignee) {
    return <p className="text-sm text-muted-foreground">Waiting on {asked.assignee} to respond. This step was delegated to them — their response will resume the run automatically.</p>;
  }

  const change = (key: string, value: unknown) => {
    const next = { ...values, [key]: value };
    setValues(next);
    saveDraft(localStorage, runId, step.step_id, next);
  };

  async function send(partial: boolean) {
    if (asked.fields.length === 0 && !message.trim()) return setError("Please enter a message.");
    const problem = asked.fields.length ? validateSuspendValues(asked.fields, values, partial) : null;
    if (problem) {
      setError(problem.message);
      const input = problem.key ? form.current?.querySelector<HTMLElement>(`[data-field="${CSS.escape(problem.key)}"] input, [data-field="${CSS.escape(problem.key)}"] textarea, [data-field="${CSS.escape(problem.key)}"] button`) : null;
      input?.focus();
      input?.scrollIntoView({ block: "center" });
      return;
    }
    setError(null);
    setSending(true);
    try {
      await resumeRun(runId, step.step_id, buildResumeData(asked, values, message));
      localStorage.removeItem(draftKey(runId, step.step_id));
      toast.success("Run resumed.");
      void queryClient.invalidateQueries({ queryKey: workflowsKey(profileId) });
      void queryClient.invalidateQueries({ queryKey: ["tasks", profileId] });
    } catch (failure) {
      setError(friendlyErrorMessage(failure, "Could not resume run."));
    } finally {
      setSending(false);
    }
  }

  const onKey = (event: KeyboardEvent) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey)) {
      event.preventDefault();
      void send(false);
    }
  };

  return (
    <form
      ref={form}
      className="flex flex-col gap-3 rounded-md border border-primary/40 bg-primary/5 p-3"
      aria-label="Answer the run"
      onSubmit={(e) => {
        e.preventDefault();
        void send(false);
      }}
      onKeyDown={onKey}
    >
      <p className="text-sm font-medium text-foreground">{asked.prompt || (standalone ? "Provide the requested input." : "This workflow is waiting for your input.")}</p>
      {asked.fields
        .filter((field) => !isHidden(field, values))
        .map((field) => (
          <div key={field.key} data-field={field.key}>
            <FieldInput field={field} value={values[field.key]} onChange={(value) => change(field.key, value)} />
          </div>
        ))}
      {asked.fields.length === 0 && <Textarea label="Message" rows={3} value={message} onChange={(e) => setMessage(e.target.value)} />}
      {asked.fields.length > 0 && <p className="text-xs text-muted-foreground">{requiredLeftText(asked.fields, values)}</p>}
      {error && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <div className="flex justify-end gap-2">
        {asked.fields.length > 0 && (
          <Button variant="outline" disabled={sending} onClick={() => void send(true)}>
            Send what I have
          </Button>
        )}
        <Button type="submit" busy={sending} busyLabel="Sending…">
          Submit
        </Button>
      </div>
    </form>
  );
}

function FieldInput({ field, value, onChange }: { field: SuspendField; value: unknown; onChange: (value: unknown) => void }) {
  const label = field.required ? `${field.label} *` : field.label;
  const text = typeof value === "string" ? value : "";
  switch (field.type) {
    case "boolean":
      return <Checkbox label={field.label} checked={value === true} onCheckedChange={(checked) => onChange(checked === true)} />;
    case "text":
      return <Textarea label={label} hint={field.description} placeholder={field.placeholder} rows={4} value={text} onChange={(e) => onChange(e.target.value)} />;
    case "date":
    case "time":
      return <TextField label={label} hint={field.description} type={field.type} value={text} onChange={(e) => onChange(e.target.value)} />;
    case "number":
      return <TextField label={label} hint={field.description} inputMode="decimal" placeholder={field.placeholder} value={text} onChange={(e) => onChange(e.target.value)} />;
    case "enum":
    case "select":
      return <ChoiceInput field={field} label={label} value={text} onChange={onChange} />;
    case "multiselect": {
      const chosen = Array.isArray(value) ? (value as string[]) : [];
      return (
        <fieldset className="flex flex-col gap-1 text-sm">
          <legend className="font-medium text-foreground">{label}</legend>
          {field.options.map((option) => (
            <Checkbox key={option} label={option} checked={chosen.includes(option)} onCheckedChange={(checked) => onChange(checked ? [...chosen, option] : chosen.filter((item) => item !== option))} />
          ))}
        </fieldset>
      );
    }
    case "file": {
      const ids = Array.isArray(value) ? (value as string[]).join(", ") : text;
      return (
        <TextField
          label={label}
          hint={field.description ?? "The id of a file in your Vault."}
          value={ids}
          onChange={(e) => onChange(field.multiple ? e.target.value.split(",").map((id) => id.trim()).filter(Boolean) : e.target.value)}
        />
      );
    }
    case "table":
      return <TableInput field={field} label={label} rows={Array.isArray(value) ? (value as GridRow[]) : []} onChange={onChange} />;
    case "document":
      return (
        <div className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-foreground">{label}</span>
          {field.document && <pre className="max-h-64 overflow-auto whitespace-pre-wrap rounded bg-muted/50 p-2 text-xs">{field.document}</pre>}
          <Textarea label="Your notes" hideLabel rows={3} value={text} onChange={(e) => onChange(e.target.value)} />
        </div>
      );
    case "browser":
      return (
        <div className="flex flex-col gap-1 text-sm">
          <span className="font-medium text-foreground">{label}</span>
          <a className="text-primary underline" href={field.url} target="_blank" rel="noreferrer noopener">
            {field.url}
          </a>
          <TextField label="What you found" hideLabel value={text} onChange={(e) => onChange(e.target.value)} />
        </div>
      );
    default:
      return <TextField label={label} hint={field.description} placeholder={field.placeholder} value={text} onChange={(e) => onChange(e.target.value)} />;
  }
}

function ChoiceInput({ field, label, value, onChange }: { field: SuspendField; label: string; value: string; onChange: (value: unknown) => void }) {
  const short = field.options.length <= 2 && field.options.every((option) => option.length <= 40);
  if (field.display === "radio" || short) {
    return (
      <fieldset className="flex flex-col gap-1 text-sm">
        <legend className="font-medium text-foreground">{label}</legend>
        <div className="flex flex-wrap gap-2" role="radiogroup" aria-label={field.label}>
          {field.options.map((option) => (
            <Button key={option} size="sm" variant={value === option ? "primary" : "outline"} role="radio" aria-checked={value === option} onClick={() => onChange(option)}>
              {option}
            </Button>
          ))}
        </div>
      </fieldset>
    );
  }
  return (
    <label className="flex flex-col gap-1 text-sm">
      <span className="font-medium text-foreground">{label}</span>
      <select className="rounded-md border border-border bg-background px-2 py-1.5" value={value} onChange={(e) => onChange(e.target.value)}>
        <option value="" />
        {field.options.map((option) => (
          <option key={option}>{option}</option>
        ))}
      </select>
    </label>
  );
}

function TableInput({ field, label, rows, onChange }: { field: SuspendField; label: string; rows: GridRow[]; onChange: (rows: GridRow[]) => void }) {
  const [expanded, setExpanded] = useState(false);
  return (
    <div className="flex flex-col gap-1 text-sm">
      <div className="flex items-center gap-2">
        <span className="flex-1 font-medium text-foreground">{label}</span>
        <ExpandTableButton onClick={() => setExpanded(true)} />
      </div>
      {rows.length === 0 ? (
        <p className="text-muted-foreground">Nothing to review.</p>
      ) : (
        <table className="w-full text-xs">
          <thead>
            <tr>
              {field.columns.map((column) => (
                <th key={column.key} className="text-left font-medium text-muted-foreground">
                  {column.label}
                </th>
              ))}
              <th />
            </tr>
          </thead>
          <tbody>
            {rows.map((row, index) => (
              <tr key={index}>
                {field.columns.map((column) => (
                  <td key={column.key}>
                    {column.editable ? (
                      <input
                        aria-label={column.label}
                        className="w-full rounded border border-border bg-background px-1"
                        value={String(row[column.key] ?? "")}
                        onChange={(e) => onChange(rows.map((r, i) => (i === index ? { ...r, [column.key]: e.target.value } : r)))}
                      />
                    ) : (
                      String(row[column.key] ?? "")
                    )}
                  </td>
                ))}
                <td>
                  <Button variant="ghost" size="sm" onClick={() => onChange(rows.filter((_, i) => i !== index))}>
                    Remove row
                  </Button>
                </td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
      {field.rowsAddable && (
        <Button variant="ghost" size="sm" onClick={() => onChange([...rows, Object.fromEntries(field.columns.map((column) => [column.key, ""]))])}>
          Add row
        </Button>
      )}
      <SpreadsheetGridDialog
        open={expanded}
        onOpenChange={setExpanded}
        label={field.label}
        description={field.description}
        columns={field.columns.map((column) => ({ ...column, options: column.options }))}
        rows={rows}
        rowsAddable={field.rowsAddable}
        onRowsChange={onChange}
      />
    </div>
  );
}
