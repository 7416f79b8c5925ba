// One run: its header (status, trigger, time, cost, tokens), its steps with their live traces,
// and what can be done with it (cancel, retry a step, run from a step, ask, run again).
import { useQueryClient } from "@tanstack/react-query";
import { ArrowLeft } from "lucide-react";
import { useEffect } from "react";
import { toast } from "sonner";
import { useAskWorkflowThread } from "../chat/sessions";
import { useAppStore } from "../navigation/appStore";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { Button, ErrorState, IconButton, ListSkeleton } from "../ui";
import type { LiveTrace } from "./liveTrace";
import { displayedStep, isCancelableRun, isTerminalRun } from "./runFold";
import { costText, durationText, groupParallelSteps, tokensText } from "./runText";
import { RUN_STATUS_LABELS, STEP_STATUS_LABELS, stepDisplayName } from "./runStatus";
import { SuspendResumeForm } from "./SuspendResumeForm";
import type { Run, RunDetail, StepRun } from "./types";
import { useRun } from "./useRun";
import { useWorkflowActions } from "./useWorkflowActions";
import { cancelRun, retryRunStep, runWorkflowFromStep } from "./workflowCalls";
import { isReadOnlyWorkflow } from "./workflowList";
import { useProfileId, useWorkflow, workflowsKey } from "./workflowQueries";

export function RunView({ workflowId, runId }: { workflowId: string; runId: string }) {
  const setNav = useAppStore((state) => state.setWorkflowsNav);
  const { detail, traces } = useRun(runId);
  const workflow = useWorkflow(workflowId);
  const actions = useWorkflowActions();
  const act = useRunActs(workflowId, runId);
  const data = detail.data;
  const setLabel = useAppStore((state) => state.setWorkflowLabel);
  const name = data?.workflow_name ?? workflow.data?.label;
  useEffect(() => setLabel(name ?? null), [name, setLabel]);

  if (detail.isError) return <ErrorState title={friendlyErrorMessage(detail.error, "Could not load run.")} action={{ label: "Try again", onClick: () => void detail.refetch() }} />;
  if (!data) return <ListSkeleton />;
  const run = data.run;
  const readOnly = workflow.data ? isReadOnlyWorkflow(workflow.data) : true;
  const groups = groupParallelSteps(data.step_runs.map((step) => displayedStep(step, run)));

  return (
    <div className="mx-auto flex w-full max-w-4xl flex-col gap-4 px-4 py-6">
      <div className="flex items-center gap-2">
        <IconButton label="Back" icon={<ArrowLeft className="size-4" />} onClick={() => setNav({ kind: "runs", workflowId })} />
        <h1 className="flex-1 truncate text-xl font-semibold text-foreground">{name ?? ""}</h1>
        {isCancelableRun(run) && (
          <Button variant="outline" onClick={() => void act.cancel()}>
            Cancel
          </Button>
        )}
      </div>
      <RunHeader run={run} />
      {run.status === "failed" && run.error && (
        <p role="alert" className="rounded-md border border-destructive/40 bg-destructive/10 p-3 text-sm text-destructive">
          {run.error}
        </p>
      )}
      <section className="flex flex-col gap-3" aria-label="Steps">
        <h2 className="text-sm font-medium text-foreground">Steps</h2>
        {data.step_runs.length === 0 && <p className="text-sm text-muted-foreground">{isTerminalRun(run) ? "No steps recorded yet." : "Steps will appear here as the run executes them…"}</p>}
        {groups.map((group) =>
          group.length > 1 ? (
            <div key={group[0]!.id} className="flex flex-col gap-2 rounded-md border border-dashed border-border p-2" aria-label="Parallel steps">
              <span className="text-xs text-muted-foreground">Parallel steps</span>
              {group.map((step) => (
                <StepCard key={step.id} step={step} detail={data} trace={traces[step.step_id]} act={act} />
              ))}
            </div>
          ) : (
            <StepCard key={group[0]!.id} step={group[0]!} detail={data} trace={traces[group[0]!.step_id]} act={act} />
          ),
        )}
      </section>
      {isTerminalRun(run) && !readOnly && (
        <div className="flex justify-end gap-2">
          <Button variant="outline" onClick={() => act.ask(`In run ${runId}: `)}>
            Suggest a change
          </Button>
          <Button busy={actions.starting === workflowId} onClick={() => void actions.runNow(workflowId)}>
            Run again from start
          </Button>
        </div>
      )}
    </div>
  );
}

function RunHeader({ run }: { run: Run }) {
  const started = run.started_at ?? run.created_at;
  const end = run.ended_at ? Date.parse(run.ended_at) : Date.now();
  const cost = costText(run.total_cost_usd);
  const tokens = tokensText(run);
  return (
    <p className="flex flex-wrap gap-x-3 text-sm text-muted-foreground">
      <span className="font-medium text-foreground" data-testid="run-status">
        {RUN_STATUS_LABELS[run.status] ?? run.status}
      </span>
      {run.trigger && <span>{run.trigger}</span>}
      {started && <span>{durationText(end - Date.parse(started))}</span>}
      {cost && <span title="Estimated spend across this run's agent turns">{cost}</span>}
      {tokens && <span title="Total prompt + completion tokens across this run's agent turns">{tokens}</span>}
    </p>
  );
}

type RunActs = ReturnType<typeof useRunActs>;

function useRunActs(workflowId: string, runId: string) {
  const queryClient = useQueryClient();
  const { profileId } = useProfileId();
  const setNav = useAppStore((state) => state.setWorkflowsNav);
  const askThread = useAskWorkflowThread();
  const refresh = () => queryClient.invalidateQueries({ queryKey: workflowsKey(profileId) });
  const attempt = async (work: () => Promise<void>) => {
    try {
      await work();
    } catch (error) {
      toast.error(friendlyErrorMessage(error, "Something went wrong. Try again."));
    } finally {
      void refresh();
    }
  };
  return {
    cancel: () => attempt(async () => (await cancelRun(runId), void toast.success("Run canceled."))),
    retry: (stepId: string) => attempt(async () => (await retryRunStep(runId, stepId), void toast.success("Step retrying."))),
    runFrom: (stepId: string) =>
      attempt(async () => {
        const newRun = await runWorkflowFromStep(runId, stepId);
        toast.success("Run started from step.");
        setNav({ kind: "run", workflowId, runId: newRun });
      }),
    ask: (draft: string) => askThread(workflowId, draft),
  };
}

function StepCard({ step, detail, trace, act }: { step: StepRun; detail: RunDetail; trace: LiveTrace | undefined; act: RunActs }) {
  const label = stepDisplayName(step.step_id, detail.step_labels);
  const run = detail.run;
  const settledRun = isTerminalRun(run);
  return (
    <article className="flex flex-col gap-2 rounded-md border border-border p-3" aria-label={label} data-step={step.step_id} data-status={step.status}>
      <header className="flex items-center gap-2 text-sm">
        <span className="flex-1 font-medium text-foreground">{label}</span>
        {step.iteration > 0 && <span className="text-xs text-muted-foreground">Iteration {step.iteration + 1}</span>}
        {step.max_attempts > 1 && step.attempt > 1 && <span className="text-xs text-muted-foreground">Attempt {step.attempt} of {step.max_attempts}</span>}
        <span className="text-xs text-muted-foreground">{STEP_STATUS_LABELS[step.status] ?? step.status}</span>
      </header>
      {trace && (
        <div className="flex flex-col gap-1 text-sm" aria-live="polite">
          {trace.segments.map((segment, i) =>
            segment.kind === "tool" ? (
              <ToolLine key={i} trace={trace} toolKey={segment.key} />
            ) : (
              <p key={i} className={segment.kind === "thinking" ? "italic text-muted-foreground" : "whitespace-pre-wrap text-foreground"}>
                {segment.text}
              </p>
            ),
          )}
        </div>
      )}
      {!trace && step.output !== undefined && step.output !== null && <StepOutput output={step.output} />}
      {step.error && <p className="text-sm text-destructive">{step.error}</p>}
      {step.status === "suspended" && run.status === "suspended" && <SuspendResumeForm runId={run.id} workflowId={run.workflow_id} step={step} />}
      <footer className="flex flex-wrap gap-1">
        {step.status === "failed" && run.status === "failed" && (
          <Button variant="outline" size="sm" onClick={() => void act.retry(step.step_id)}>
            Retry this step
          </Button>
        )}
        {settledRun && (
          <Button variant="ghost" size="sm" onClick={() => void act.runFrom(step.step_id)}>
            Run from this step
          </Button>
        )}
        <Button variant="ghost" size="sm" onClick={() => act.ask(`Step "${label}" (run ${run.id}): `)}>
          Ask about this step
        </Button>
        {isCancelableRun(run) && step.status === "running" && (
          <Button variant="ghost" size="sm" onClick={() => void act.cancel()}>
            Stop the run here
          </Button>
        )}
      </footer>
    </article>
  );
}

function ToolLine({ trace, toolKey }: { trace: LiveTrace; toolKey: string }) {
  const tool = trace.tools.find((item) => item.key === toolKey);
  if (!tool) return null;
  return (
    <p className="text-xs text-muted-foreground">
      {tool.name}
      {tool.detail ? ` · ${tool.detail}` : ""} — {tool.status === "running" ? "running" : tool.status === "error" ? "failed" : "done"}
    </p>
  );
}

function StepOutput({ output }: { output: unknown }) {
  const text = typeof output === "string" ? output : typeof (output as { text?: unknown }).text === "string" ? (output as { text: string }).text : JSON.stringify(output, null, 2);
  return <pre className="max-h-64 overflow-auto whitespace-pre-wrap rounded bg-muted/50 p-2 text-xs text-foreground">{text}</pre>;
}
