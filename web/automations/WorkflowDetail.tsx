// The detail view: the workflow's caption, "Run now", and its General section (name and
// trigger), saved only when changed.
import { useQueryClient } from "@tanstack/react-query";
import { ArrowLeft } from "lucide-react";
import { useState } from "react";
import { toast } from "sonner";
import { useAppStore } from "../navigation/appStore";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { Button, ErrorState, IconButton, ListSkeleton, TextField } from "../ui";
import { TriggerPicker } from "./TriggerPicker";
import { triggerFormFromApi, triggerSummary, triggerToApiPayload, validateUpdateWorkflowInput } from "./triggerForm";
import type { TriggerForm, Workflow } from "./types";
import { useWorkflowActions } from "./useWorkflowActions";
import { updateWorkflow } from "./workflowCalls";
import { isReadOnlyWorkflow } from "./workflowList";
import { useProfileId, useTriggerEvents, useWorkflow, workflowsKey } from "./workflowQueries";
import { needsSetup } from "./workflowSetup";

export function WorkflowDetail({ workflowId }: { workflowId: string }) {
  const workflow = useWorkflow(workflowId);
  if (workflow.isError) return <ErrorState title={friendlyErrorMessage(workflow.error, "Could not load workflow.")} action={{ label: "Try again", onClick: () => void workflow.refetch() }} />;
  if (!workflow.data) return <ListSkeleton />;
  return <DetailForm key={workflow.dataUpdatedAt} workflow={workflow.data} />;
}

function DetailForm({ workflow }: { workflow: Workflow }) {
  const setNav = useAppStore((state) => state.setWorkflowsNav);
  const queryClient = useQueryClient();
  const { profileId } = useProfileId();
  const events = useTriggerEvents();
  const actions = useWorkflowActions();
  const readOnly = isReadOnlyWorkflow(workflow);
  const original = triggerFormFromApi(workflow.triggers?.[0]);
  const [label, setLabel] = useState(workflow.label);
  const [trigger, setTrigger] = useState<TriggerForm>(original);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const changed = label !== workflow.label || JSON.stringify(trigger) !== JSON.stringify(original);
  const paused = !workflow.is_active && original.kind !== "manual";
  const caption = workflow.next_run
    ? `Next run: ${workflow.next_run.at ? new Date(workflow.next_run.at).toLocaleString(undefined, { month: "short", day: "numeric", hour: "numeric", minute: "2-digit" }) : (workflow.next_run.label ?? "")}`
    : triggerSummary(original, events.data);

  async function save() {
    const invalid = validateUpdateWorkflowInput({ label, trigger });
    if (invalid) return setError(invalid);
    setSaving(true);
    try {
      const updated = await updateWorkflow(workflow.id, label.trim(), triggerToApiPayload(trigger));
      toast.success("Workflow updated.");
      queryClient.setQueryData([...workflowsKey(profileId), "one", workflow.id], updated);
      void queryClient.invalidateQueries({ queryKey: workflowsKey(profileId) });
    } catch (failure) {
      setError(friendlyErrorMessage(failure, "Could not update workflow."));
    } finally {
      setSaving(false);
    }
  }

  return (
    <div className="mx-auto flex w-full max-w-3xl flex-col gap-4 px-4 py-6">
      <div className="flex items-center gap-2">
        <IconButton label="Back" icon={<ArrowLeft className="size-4" />} onClick={() => setNav({ kind: "runs", workflowId: workflow.id })} />
        <div className="flex-1">
          <h1 className="text-xl font-semibold text-foreground">{workflow.label}</h1>
          <p className="text-sm text-muted-foreground">
            {caption}
            {paused ? " · paused" : ""}
          </p>
        </div>
        <Button disabled={needsSetup(workflow)} busy={actions.starting === workflow.id} onClick={() => void actions.runNow(workflow.id)}>
          Run now
        </Button>
      </div>
      {readOnly && <p className="text-sm text-muted-foreground">Velto provides this workflow, so it can't be changed or removed. Contact support to change it.</p>}
      <section className="flex flex-col gap-3">
        <h2 className="text-sm font-medium text-foreground">General</h2>
        <TextField label="Name" value={label} disabled={readOnly} onChange={(e) => setLabel(e.target.value)} />
        <TriggerPicker value={trigger} onChange={setTrigger} events={events.data} disabled={readOnly} />
        {error && (
          <p role="alert" className="text-sm text-destructive">
            {error}
          </p>
        )}
        {changed && !readOnly && (
          <div className="flex justify-end gap-2">
            <Button variant="outline" onClick={() => { setLabel(workflow.label); setTrigger(original); setError(null); }}>
              Discard
            </Button>
            <Button disabled={!label.trim()} busy={saving} onClick={() => void save()}>
              Save changes
            </Button>
          </div>
        )}
      </section>
    </div>
  );
}
