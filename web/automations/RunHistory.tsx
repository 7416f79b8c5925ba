// A workflow's runs, newest first, with "Run now".
import { ArrowLeft } from "lucide-react";
import { useEffect, useState } from "react";
import { useAppStore } from "../navigation/appStore";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { Button, EmptyState, ErrorState, IconButton, ListSkeleton } from "../ui";
import { durationText } from "./runText";
import { RUN_STATUS_LABELS } from "./runStatus";
import { useWorkflowActions } from "./useWorkflowActions";
import { RUNS_PAGE_SIZE } from "./workflowCalls";
import { isReadOnlyWorkflow } from "./workflowList";
import { needsSetup } from "./workflowSetup";
import { useWorkflow, useWorkflowRuns } from "./workflowQueries";

export function RunHistory({ workflowId }: { workflowId: string }) {
  const setNav = useAppStore((state) => state.setWorkflowsNav);
  const setLabel = useAppStore((state) => state.setWorkflowLabel);
  const [page, setPage] = useState(1);
  const workflow = useWorkflow(workflowId);
  const runs = useWorkflowRuns(workflowId, page, RUNS_PAGE_SIZE);
  const actions = useWorkflowActions();
  const label = workflow.data?.label;
  useEffect(() => setLabel(label ?? null), [label, setLabel]);
  const blocked = workflow.data ? needsSetup(workflow.data) : false;

  return (
    <div className="mx-auto flex w-full max-w-5xl flex-col gap-4 px-4 py-6">
      <div className="flex items-center gap-2">
        <IconButton label="Back" icon={<ArrowLeft className="size-4" />} onClick={() => setNav({ kind: "list" })} />
        <h1 className="flex-1 truncate text-xl font-semibold text-foreground">{label ?? ""}</h1>
        <Button variant="outline" onClick={() => setNav({ kind: "detail", workflowId })}>
          {workflow.data && isReadOnlyWorkflow(workflow.data) ? "Details" : "Edit"}
        </Button>
        <Button disabled={blocked} busy={actions.starting === workflowId} onClick={() => void actions.runNow(workflowId)}>
          Run now
        </Button>
      </div>
      {blocked && <p className="text-sm text-muted-foreground">Finish setup under {workflow.data && isReadOnlyWorkflow(workflow.data) ? "Details" : "Edit"} to run this workflow.</p>}
      {runs.isError ? (
        <ErrorState title={friendlyErrorMessage(runs.error, "Could not load runs.")} action={{ label: "Try again", onClick: () => void runs.refetch() }} />
      ) : runs.isLoading ? (
        <ListSkeleton />
      ) : runs.data!.runs.length === 0 ? (
        <EmptyState title="No runs yet" message="Press Run on the workflow to start one." />
      ) : (
        <table className="w-full text-sm">
          <thead className="text-left text-muted-foreground">
            <tr>
              <th className="py-2 font-medium">Status</th>
              <th className="py-2 font-medium">Trigger</th>
              <th className="py-2 font-medium">Time</th>
              <th className="py-2 font-medium">Duration</th>
              <th className="py-2 text-right font-medium">Actions</th>
            </tr>
          </thead>
          <tbody>
            {runs.data!.runs.map((run) => {
              const started = run.started_at ?? run.created_at;
              const duration = started && run.ended_at ? durationText(Date.parse(run.ended_at) - Date.parse(started)) : "running…";
              return (
                <tr key={run.id} className="cursor-pointer border-t border-border hover:bg-muted/40" onClick={() => setNav({ kind: "run", workflowId, runId: run.id })}>
                  <td className="py-2">{RUN_STATUS_LABELS[run.status] ?? run.status}</td>
                  <td className="py-2 text-muted-foreground">{run.trigger ?? ""}</td>
                  <td className="py-2 text-muted-foreground">{run.created_at ? new Date(run.created_at).toLocaleString(undefined, { month: "short", day: "numeric", hour: "numeric", minute: "2-digit" }) : ""}</td>
                  <td className="py-2 text-muted-foreground">{duration}</td>
                  <td className="py-2 text-right">
                    <Button variant="ghost" size="sm">
                      Details
                    </Button>
                  </td>
                </tr>
              );
            })}
          </tbody>
        </table>
      )}
      {(page > 1 || runs.data?.next_cursor) && (
        <div className="flex items-center justify-end gap-2 text-sm text-muted-foreground">
          <Button variant="outline" size="sm" disabled={page === 1} onClick={() => setPage(page - 1)}>
            Previous
          </Button>
          <span>Page {page}</span>
          <Button variant="outline" size="sm" disabled={!runs.data?.next_cursor} onClick={() => setPage(page + 1)}>
            Next
          </Button>
        </div>
      )}
    </div>
  );
}
