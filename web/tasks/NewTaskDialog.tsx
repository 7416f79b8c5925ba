// "New task": title, details, a numbered step list, who gets it, due day, category and
// priority. Made tasks open at once.
import { X } from "lucide-react";
import { useState } from "react";
import { useConnectedContacts } from "../people/contactHooks";
import { contactName } from "../people/contactText";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { Button, Dialog, DialogClose, IconButton, Textarea, TextField } from "../ui";
import { inputClassName } from "../ui/inputStyles";
import { CategorySelect, PrioritySelect } from "./TaskFields";
import { madeText, newTaskBody, NO_CATEGORY, submitLabel, type NewTaskForm } from "./newTaskBody";
import { useRefreshTasks } from "./taskHooks";
import { toastDone } from "./taskToasts";
import { makeTask } from "./tasksApi";
import type { Task } from "./types";

const empty: NewTaskForm = { title: "", description: "", steps: [], assignee: null, due: "", category: NO_CATEGORY, priority: 0 };

export function NewTaskDialog({ open, onOpenChange, onMade }: { open: boolean; onOpenChange(open: boolean): void; onMade(task: Task): void }) {
  const [form, setForm] = useState<NewTaskForm>(empty);
  const [step, setStep] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const connected = useConnectedContacts();
  const refresh = useRefreshTasks();
  const people = (connected.data ?? []).filter((contact) => contact.velto_user_id);
  const assigneeName = form.assignee ? contactName(people.find((contact) => contact.velto_user_id === form.assignee) ?? {}) : null;
  const change = (part: Partial<NewTaskForm>) => setForm((current) => ({ ...current, ...part }));
  const addStep = () => {
    if (!step.trim()) return;
    change({ steps: [...form.steps, step.trim()] });
    setStep("");
  };

  const submit = async () => {
    setBusy(true);
    setError(null);
    try {
      const task = await makeTask(newTaskBody(form));
      toastDone(madeText(assigneeName));
      void refresh();
      setForm(empty);
      onOpenChange(false);
      onMade(task);
    } catch (failure) {
      setError(friendlyErrorMessage(failure, "Could not make the task."));
    } finally {
      setBusy(false);
    }
  };

  return (
    <Dialog
      open={open}
      onOpenChange={onOpenChange}
      title="New task"
      size="lg"
      footer={
        <>
          <DialogClose asChild>
            <Button variant="outline">Cancel</Button>
          </DialogClose>
          <Button disabled={!form.title.trim()} busy={busy} onClick={() => void submit()}>
            {submitLabel(assigneeName)}
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-3">
        <TextField label="Title" placeholder="What needs doing" value={form.title} onChange={(event) => change({ title: event.target.value })} autoFocus />
        <Textarea label="Details" placeholder="Add a description" value={form.description} onChange={(event) => change({ description: event.target.value })} />
        <div className="flex flex-col gap-1.5">
          <span className="text-sm font-medium">Steps</span>
          <ol className="flex flex-col gap-1">
            {form.steps.map((title, index) => (
              <li key={index} className="flex items-center gap-2 text-sm">
                <span className="w-5 text-right tabular-nums text-muted-foreground">{index + 1}.</span>
                <input
                  aria-label={`Step ${index + 1}`}
                  className={inputClassName(false, "h-8 flex-1")}
                  value={title}
                  onChange={(event) => change({ steps: form.steps.map((s, i) => (i === index ? event.target.value : s)) })}
                />
                <IconButton label={`Remove step ${index + 1}`} icon={<X aria-hidden="true" />} size="sm" variant="ghost" onClick={() => change({ steps: form.steps.filter((_, i) => i !== index) })} />
              </li>
            ))}
          </ol>
          <input
            aria-label="Add a step"
            placeholder="Add a step"
            className={inputClassName(false, "h-8")}
            value={step}
            onChange={(event) => setStep(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                event.preventDefault();
                addStep();
              }
            }}
          />
        </div>
        <label className="flex flex-col gap-1.5 text-sm font-medium">
          Assign to
          <select className={inputClassName(false)} value={form.assignee ?? ""} onChange={(event) => change({ assignee: event.target.value || null })}>
            <option value="">You</option>
            {people.map((contact) => (
              <option key={contact.id} value={contact.velto_user_id!}>
                {contactName(contact)}
              </option>
            ))}
          </select>
          <span className="text-xs font-normal text-muted-foreground">They get it as soon as you make it.</span>
        </label>
        <div className="grid grid-cols-1 gap-3 sm:grid-cols-3">
          <label className="flex flex-col gap-1.5 text-sm font-medium">
            Due
            <input type="date" aria-label="Set a due date" className={inputClassName(false)} value={form.due} onChange={(event) => change({ due: event.target.value })} />
          </label>
          <CategorySelect value={form.category} onChange={(category) => change({ category })} />
          <PrioritySelect value={form.priority} onChange={(priority) => change({ priority })} />
        </div>
        <p className="text-xs text-muted-foreground">A priority you set stays put; the inbox stops re-ranking it.</p>
        {error && (
          <p role="alert" className="text-sm text-destructive">
            {error}
          </p>
        )}
      </div>
    </Dialog>
  );
}
