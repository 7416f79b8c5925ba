// The list view: the profile's workflows with their last run, searchable and paged, each with
// "Run now" and its history.
import { Play, Plus, RefreshCw } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useAppStore } from "../navigation/appStore";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { Button, EmptyState, ErrorState, IconButton, ListSkeleton, TextField } from "../ui";
import { RUN_STATUS_LABELS } from "./runStatus";
import type { Workflow } from "./types";
import { useWorkflowActions } from "./useWorkflowActions";
import { useLastRun, useWorkflowList, WORKFLOWS_PAGE_SIZE } from "./workflowQueries";
import { isReadOnlyWorkflow, visibleWorkflows } from "./workflowList";

export function WorkflowList() {
  const setNav = useAppStore((state) => state.setWorkflowsNav);
  const [search, setSearch] = useState("");
  const [page, setPage] = useState(1);
  const list = useWorkflowList(page, search.trim());
  const actions = useWorkflowActions();
  const rows = visibleWorkflows(list.data ?? [], search).slice(0, WORKFLOWS_PAGE_SIZE);
  const hasMore = (list.data?.length ?? 0) > WORKFLOWS_PAGE_SIZE;

  // A first visit with nothing to show goes straight to making one; a list kept from before
  // is not the answer yet, so the decision waits for the fresh one.
  const checkedEmpty = useRef(false);
  const loaded = list.isSuccess && !list.isFetching;
  useEffect(() => {
    if (checkedEmpty.current || !loaded) return;
    checkedEmpty.current = true;
    if (!search && rows.length === 0) setNav({ kind: "create" });
  }, [loaded, rows.length, search, setNav]);

  return (
    <div className="mx-auto flex w-full max-w-5xl flex-col gap-4 px-4 py-6">
      <div className="flex items-center gap-2">
        <h1 className="flex-1 text-xl font-semibold text-foreground">Workflows</h1>
        <IconButton label="Reload workflows" icon={<RefreshCw className="size-4" />} onClick={() => void list.refetch()} />
        <Button icon={<Plus className="size-4" />} onClick={() => setNav({ kind: "create" })}>
          Create workflow
        </Button>
      </div>
      <TextField label="Search workflows…" hideLabel placeholder="Search workflows…" value={search} onChange={(e) => { setSearch(e.target.value); setPage(1); }} />
      {list.isError ? (
        <ErrorState title={friendlyErrorMessage(list.error, "Could not load workflows.")} action={{ label: "Try again", onClick: () => void list.refetch() }} />
      ) : list.isLoading ? (
        <ListSkeleton />
      ) : rows.length === 0 ? (
        search ? (
          <EmptyState title="No workflows match your search." />
        ) : (
          <EmptyState
            title="Set it up once, it runs on its own"
            message="A workflow is a repetitive job your agent handles for you: on a schedule or on demand. Describe what you want to automate in chat and the assistant builds it."
          />
        )
      ) : (
        <table className="w-full text-sm">
          <thead className="text-left text-muted-foreground">
            <tr>
              <th className="py-2 font-medium">Workflow</th>
              <th className="py-2 font-medium">Last run</th>
              <th className="py-2 text-right font-medium">Actions</th>
            </tr>
          </thead>
          <tbody>
            {rows.map((workflow) => (
              <WorkflowRow key={workflow.id} workflow={workflow} actions={actions} />
            ))}
          </tbody>
        </table>
      )}
      {(page > 1 || hasMore) && (
        <div className="flex items-center justify-end gap-2 text-sm text-muted-foreground">
          <Button variant="outline" size="sm" disabled={page === 1} onClick={() => setPage(page - 1)}>
            Previous
          </Button>
          <span>Page {page}</span>
          <Button variant="outline" size="sm" disabled={!hasMore} onClick={() => setPage(page + 1)}>
            Next
          </Button>
        </div>
      )}
    </div>
  );
}

function WorkflowRow({ workflow, actions }: { workflow: Workflow; actions: ReturnType<typeof useWorkflowActions> }) {
  const setNav = useAppStore((state) => state.setWorkflowsNav);
  const lastRun = useLastRun(workflow.id);
  const run = lastRun.data;
  return (
    <tr className="cursor-pointer border-t border-border hover:bg-muted/40" onClick={() => setNav({ kind: "runs", workflowId: workflow.id })}>
      <td className="py-2 font-medium text-foreground">
        {workflow.label}
        {isReadOnlyWorkflow(workflow) && <span className="ml-2 rounded bg-muted px-1.5 text-xs text-muted-foreground">Verified</span>}
      </td>
      <td className="py-2" onClick={(e) => e.stopPropagation()}>
        {run ? (
          <button type="button" className="underline-offset-2 hover:underline" onClick={() => setNav({ kind: "run", workflowId: workflow.id, runId: run.id })}>
            {RUN_STATUS_LABELS[run.status] ?? run.status}
          </button>
        ) : (
          <button type="button" className="text-muted-foreground hover:underline" onClick={() => setNav({ kind: "runs", workflowId: workflow.id })}>
            Never run
          </button>
        )}
      </td>
      <td className="py-2 text-right" onClick={(e) => e.stopPropagation()}>
        <IconButton label={`Run ${workflow.label}`} icon={<Play className="size-4" />} disabled={actions.starting === workflow.id} onClick={() => void actions.runNow(workflow.id)} />
        <Button variant="ghost" size="sm" onClick={() => setNav({ kind: "runs", workflowId: workflow.id })}>
          History
        </Button>
        <Button variant="ghost" size="sm" onClick={() => setNav({ kind: "detail", workflowId: workflow.id })}>
          {isReadOnlyWorkflow(workflow) ? "Details" : "Edit"}
        </Button>
        {!isReadOnlyWorkflow(workflow) && (
          <Button variant="ghost" size="sm" busy={actions.removing === workflow.id} busyLabel="Removing…" onClick={() => void actions.remove(workflow.id)}>
            Remove
          </Button>
        )}
      </td>
    </tr>
  );
}
