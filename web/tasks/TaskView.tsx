// One task: its title and progress, due date and who it is pending on, its actions, steps,
// the question it asks the user and its conversation. Re-read every 20 s while open.
import { ArrowLeft, Settings } from "lucide-react";
import { useState } from "react";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { AlertDialog, Button, Dialog, DialogClose, ErrorState, ListSkeleton, Textarea, TextField } from "../ui";
import { inputClassName } from "../ui/inputStyles";
import { CategorySelect, PrioritySelect } from "./TaskFields";
import { AddStep } from "./AddStep";
import { AssignMenu } from "./AssignMenu";
import { Collaborators } from "./Collaborators";
import { openQuestion } from "./question";
import { QuestionAnswer } from "./QuestionAnswer";
import { StepList } from "./StepList";
import { openStepCount, planSteps, progressText } from "./stepProgress";
import { settingsEdits, settingsFormOf, type TaskSettingsForm } from "./taskEdits";
import { TaskConversation } from "./TaskConversation";
import { useTask } from "./taskHooks";
import { dueText, isFinished, may, pendingOn, personName, PRIORITY_LABELS, taskTitle, type RepeatChoice } from "./taskText";
import type { Task } from "./types";
import { useTaskActions, type TaskActions } from "./useTaskActions";

export function TaskView({ taskId, onBack }: { taskId: string; onBack(): void }) {
  const query = useTask(taskId);
  if (query.isError)
    return <ErrorState title={friendlyErrorMessage(query.error, "Could not load this task.")} action={{ label: "Try again", onClick: () => void query.refetch() }} />;
  if (!query.data) return <ListSkeleton />;
  return <TaskDetail job={query.data.task} onBack={onBack} />;
}

function TaskDetail({ job, onBack }: { job: Task; onBack(): void }) {
  const actions = useTaskActions(job);
  const [dismissing, setDismissing] = useState<Task | null>(null);
  const [finishing, setFinishing] = useState(false);
  const [editing, setEditing] = useState(false);
  const title = taskTitle(job);
  const finished = isFinished(job);
  const open = openStepCount(job);
  const question = openQuestion(job);
  const waiting = (job.waiting_on ?? []).filter((entry) => entry.state === "open" || !entry.state);
  return (
    <article aria-label={title} className="flex flex-col gap-4">
      <div className="flex items-start gap-2">
        <Button variant="ghost" size="sm" icon={<ArrowLeft aria-hidden="true" />} onClick={onBack}>
          Tasks
        </Button>
      </div>
      <header className="flex flex-col gap-1">
        <h2 className="text-lg font-semibold text-foreground">{title}</h2>
        <p className="text-sm text-muted-foreground">
          {progressText(job)} · Pending on {personName(pendingOn(job))} · {PRIORITY_LABELS[Math.min(3, Math.max(0, job.priority ?? 0))]}
          {typeof job.due_at === "number" && ` · ${dueText(job.due_at, Date.now())}`}
        </p>
        {waiting.length > 0 && (
          <p className="text-sm text-muted-foreground">
            Waiting on {taskTitle(waiting[0])}
            {waiting.length > 1 && ` and ${waiting.length - 1} more`}
          </p>
        )}
        <Collaborators task={job} actions={actions} />
        {job.description && <p className="whitespace-pre-wrap text-sm text-foreground">{job.description}</p>}
      </header>
      <div className="flex flex-wrap gap-2">
        {finished ? (
          <Button size="sm" disabled={actions.pending} onClick={() => void actions.reopen(job)}>
            Reopen
          </Button>
        ) : open > 0 ? (
          <Button size="sm" disabled={actions.pending} onClick={() => setFinishing(true)}>
            Mark complete
          </Button>
        ) : (
          <Button size="sm" disabled={actions.pending} onClick={() => void actions.markDone(job)}>
            Mark done
          </Button>
        )}
        <AssignMenu task={job} actions={actions} />
        {!finished && may(job, "dismiss") && (
          <Button size="sm" variant="outline" onClick={() => setDismissing(job)}>
            Dismiss task
          </Button>
        )}
        {may(job, "edit_title_description") && (
          <Button size="sm" variant="outline" icon={<Settings aria-hidden="true" />} onClick={() => setEditing(true)}>
            Settings
          </Button>
        )}
      </div>
      {question && <QuestionAnswer target={job} fields={question.fields} prompt={question.entry.body || (question.fields.length === 1 ? question.fields[0].label : title)} actions={actions} />}
      {(planSteps(job).length > 0 || (!finished && may(job, "change_steps"))) && (
        <section aria-label="Steps" className="flex flex-col gap-2">
          <h3 className="text-sm font-medium">Steps</h3>
          <StepList task={job} actions={actions} onDismiss={setDismissing} />
          {!finished && may(job, "change_steps") && <AddStep parent={job} />}
        </section>
      )}
      <TaskConversation task={job} title={title} actions={actions} />
      {dismissing && <DismissDialog target={dismissing} isStep={dismissing.id !== job.id} actions={actions} onClose={() => setDismissing(null)} />}
      <AlertDialog
        open={finishing}
        onOpenChange={setFinishing}
        title={`Finish ${title}?`}
        description={open === 1 ? "Its 1 open step is finished with it." : `Its ${open} open steps are finished with it.`}
        confirmLabel="Finish all"
        onConfirm={() => actions.finishWithSteps()}
      />
      {editing && <SettingsDialog job={job} actions={actions} onClose={() => setEditing(false)} />}
    </article>
  );
}

function DismissDialog({ target, isStep, actions, onClose }: { target: Task; isStep: boolean; actions: TaskActions; onClose(): void }) {
  const [reason, setReason] = useState("");
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title={isStep ? "Dismiss step" : "Dismiss task"}
      description={isStep ? "It comes off the plan. Its history stays in the task." : "It moves to Done, unfinished. Reopen brings it back."}
      footer={
        <>
          <DialogClose asChild>
            <Button variant="outline">Cancel</Button>
          </DialogClose>
          <Button
            variant="destructive"
            disabled={actions.pending}
            onClick={async () => {
              await actions.dismiss(target, reason);
              onClose();
            }}
          >
            Dismiss
          </Button>
        </>
      }
    >
      <Textarea label="Why (optional)" rows={2} value={reason} onChange={(event) => setReason(event.target.value)} />
    </Dialog>
  );
}

const REPEAT_LABELS: Array<[RepeatChoice, string]> = [
  ["none", "Doesn't repeat"],
  ["daily", "Every day"],
  ["weekly", "Every week"],
  ["monthly", "Every month"],
  ["custom", "Every few days…"],
];

function SettingsDialog({ job, actions, onClose }: { job: Task; actions: TaskActions; onClose(): void }) {
  const before = settingsFormOf(job);
  const [form, setForm] = useState<TaskSettingsForm>(before);
  const change = (part: Partial<TaskSettingsForm>) => setForm((current) => ({ ...current, ...part }));
  const save = async () => {
    for (const edit of settingsEdits(before, form)) {
      if (!(await actions.run(job, edit.action, { fields: edit.fields }))) return;
    }
    onClose();
  };
  return (
    <Dialog
      open
      onOpenChange={(open) => !open && onClose()}
      title="Settings"
      footer={
        <>
          <DialogClose asChild>
            <Button variant="outline">Cancel</Button>
          </DialogClose>
          <Button disabled={actions.pending} onClick={() => void save()}>
            Save
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-3">
        <TextField label="Title" value={form.title} onChange={(event) => change({ title: event.target.value })} />
        <Textarea label="Details" value={form.description} onChange={(event) => change({ description: event.target.value })} />
        <CategorySelect value={form.category} onChange={(category) => change({ category })} />
        <PrioritySelect value={form.priority} onChange={(priority) => change({ priority })} />
        <label className="flex flex-col gap-1.5 text-sm font-medium">
          Due
          <input type="date" className={inputClassName(false)} value={form.due} onChange={(event) => change({ due: event.target.value })} />
        </label>
        <label className="flex flex-col gap-1.5 text-sm font-medium">
          Repeat
          <select className={inputClassName(false)} value={form.repeat} onChange={(event) => change({ repeat: event.target.value as RepeatChoice })}>
            {REPEAT_LABELS.map(([value, label]) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </label>
        {form.repeat === "custom" && (
          <TextField label="Days between repeats" type="number" min={1} value={String(form.days)} onChange={(event) => change({ days: Number(event.target.value) })} />
        )}
      </div>
    </Dialog>
  );
}
