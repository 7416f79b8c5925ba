// The create view: name, instructions and a trigger, or a template that fills all three. After
// saving, the new workflow's own chat thread opens with a request to build it.
import { useQueryClient } from "@tanstack/react-query";
import { useState, type KeyboardEvent } from "react";
import { toast } from "sonner";
import { useAskWorkflowThread } from "../chat/sessions";
import { useAppStore } from "../navigation/appStore";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { Button, TextField, Textarea } from "../ui";
import { templateTriggerText, WORKFLOW_TEMPLATES } from "./templates";
import { TriggerPicker } from "./TriggerPicker";
import { cronTriggerFromTemplate, defaultTriggerForm, shouldActivateOnCreate, slugFromLabel, triggerToApiPayload, validateTriggerForm } from "./triggerForm";
import type { TriggerForm } from "./types";
import { activateWorkflow, createWorkflow } from "./workflowCalls";
import { useProfileId, useTriggerEvents, workflowsKey } from "./workflowQueries";

export function CreateWorkflow() {
  const setNav = useAppStore((state) => state.setWorkflowsNav);
  const queryClient = useQueryClient();
  const { profileId } = useProfileId();
  const askThread = useAskWorkflowThread();
  const events = useTriggerEvents();
  const [label, setLabel] = useState("");
  const [instructions, setInstructions] = useState("");
  const [trigger, setTrigger] = useState<TriggerForm>(() => defaultTriggerForm("manual"));
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const canSave = label.trim() !== "" && instructions.trim() !== "" && !saving;

  async function save() {
    const invalid = validateTriggerForm(trigger) ?? (!label.trim() ? "Name is required." : !instructions.trim() ? "Instructions are required." : null);
    if (invalid) return setError(invalid);
    setError(null);
    setSaving(true);
    try {
      const workflow = await createWorkflow({ slug: slugFromLabel(label.trim()), label: label.trim(), instructions: instructions.trim(), trigger: triggerToApiPayload(trigger) });
      if (shouldActivateOnCreate(trigger)) await activateWorkflow(workflow.id);
      toast.success("Workflow saved.");
      void queryClient.invalidateQueries({ queryKey: workflowsKey(profileId) });
      setNav({ kind: "runs", workflowId: workflow.id });
      askThread(workflow.id, `Build this workflow for me: ${label.trim()}\n\n${instructions.trim()}`);
    } catch (failure) {
      const message = friendlyErrorMessage(failure, "Could not save workflow.");
      setError(message);
      toast.error(message);
    } finally {
      setSaving(false);
    }
  }

  const onInstructionsKey = (event: KeyboardEvent) => {
    if (event.key === "Enter" && (event.ctrlKey || event.metaKey) && canSave) {
      event.preventDefault();
      void save();
    }
  };

  return (
    <div className="mx-auto flex w-full max-w-3xl flex-col gap-5 px-4 py-6">
      <h1 className="text-xl font-semibold text-foreground">New workflow</h1>
      <Textarea
        label="Instructions"
        rows={10}
        placeholder="Summarize today's calendar and unread emails, then send me a short briefing. Type @ to reference a file or contact."
        value={instructions}
        onChange={(e) => setInstructions(e.target.value)}
        onKeyDown={onInstructionsKey}
      />
      <TextField label="Name" placeholder="Daily briefing" value={label} onChange={(e) => setLabel(e.target.value)} />
      <TriggerPicker value={trigger} onChange={setTrigger} events={events.data} eventsError={events.isError ? friendlyErrorMessage(events.error, "Could not load the events a workflow can start on.") : null} />
      {error && (
        <p role="alert" className="text-sm text-destructive">
          {error}
        </p>
      )}
      <div className="flex justify-end gap-2">
        <Button variant="outline" onClick={() => setNav({ kind: "list" })}>
          Cancel
        </Button>
        <Button disabled={!canSave} busy={saving} busyLabel="Saving…" onClick={() => void save()}>
          Save workflow
        </Button>
      </div>
      <section className="flex flex-col gap-2">
        <h2 className="text-sm font-medium text-foreground">Templates</h2>
        <div className="grid gap-2 sm:grid-cols-2">
          {WORKFLOW_TEMPLATES.map((template) => (
            <button
              key={template.label}
              type="button"
              className="flex flex-col gap-0.5 rounded-md border border-border p-3 text-left text-sm hover:bg-muted/40"
              onClick={() => {
                setLabel(template.label);
                setInstructions(template.instructions);
                setTrigger(cronTriggerFromTemplate(template.frequency, template.time));
              }}
            >
              <span className="font-medium text-foreground">{template.label}</span>
              <span className="text-xs text-muted-foreground">{templateTriggerText(template)}</span>
            </button>
          ))}
        </div>
      </section>
    </div>
  );
}
