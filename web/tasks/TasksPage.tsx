// The Tasks screen: the tab strip with counts, search and filters, the list with its paging
// and bulk dismissal, and the task view when a task is open.
import { Plus } from "lucide-react";
import { useMemo, useState } from "react";
import { useAppStore } from "../navigation/appStore";
import { AlertDialog, Button, EmptyState, ErrorState, ListSkeleton, withMembership } from "../ui";
import { isFiltered } from "./boardQuery";
import { BoardFilters } from "./BoardFilters";
import { dismissedText, dismissExplanation, dismissFailedText, dismissQuestion, keepLabel, reopenFailedText, runForEach } from "./bulkDismissal";
import { categoryButtonText, categoryRows, peopleButtonText } from "./filterChoices";
import { NewTaskDialog } from "./NewTaskDialog";
import { DEFAULT_SORT, sortRows, type ColumnSort } from "./rowSort";
import { SavedTabDialog, type SavedTabFields } from "./SavedTabDialog";
import { addSavedTab, differsFromSaved, newSavedTabId, savedTabFrom, savedTabSummary, updateSavedTab } from "./tabConfig";
import { TabStrip } from "./TabStrip";
import { TaskRows } from "./TaskRows";
import { TASKS_FAILED } from "./taskQueries";
import { useRefreshTasks, useTaskBoard, useTaskCategories } from "./taskHooks";
import { actOnTask } from "./tasksApi";
import { toastDone, toastFailed } from "./taskToasts";
import { TaskView } from "./TaskView";
import type { BuiltInTab } from "./types";
import { useBoardState } from "./useBoardState";
import { playHaptic } from "../ui/haptics";
import { useConnectedContacts } from "../people/contactHooks";
import { contactName } from "../people/contactText";
import { Paging } from "../people/Paging";

const EMPTY: Record<BuiltInTab, string> = {
  needs_you: "Nothing needs you right now.",
  working: "Nothing is being worked on right now.",
  all: "No open tasks.",
  finished: "Nothing finished yet.",
};

export default function TasksPage() {
  const taskId = useAppStore((state) => state.taskId);
  const navigateToTask = useAppStore((state) => state.navigateToTask);
  return (
    <div className="mx-auto flex w-full max-w-5xl flex-col gap-4 px-4 py-6">
      {taskId ? <TaskView taskId={taskId} onBack={() => navigateToTask(null)} /> : <Board onOpen={(id) => navigateToTask(id)} />}
    </div>
  );
}

function Board({ onOpen }: { onOpen(id: string): void }) {
  const board = useBoardState();
  const { view } = board;
  const list = useTaskBoard(view);
  const refresh = useRefreshTasks();
  const categories = useTaskCategories();
  const connected = useConnectedContacts();
  const [sort, setSort] = useState<ColumnSort>(DEFAULT_SORT);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [asking, setAsking] = useState(false);
  const [making, setMaking] = useState(false);
  const [tabDialog, setTabDialog] = useState<{ editing: boolean; fields: SavedTabFields } | null>(null);
  const rows = useMemo(() => sortRows(list.data?.items ?? [], sort), [list.data, sort]);
  const finishedTab = view.tab === "finished";

  const filters = { search: view.search, categories: view.categories, people: view.people, with: view.with };
  const currentFields: SavedTabFields = { label: board.saved?.label ?? "", base: view.tab, ...filters };

  const dismissSelected = async () => {
    const ids = [...selected];
    const outcome = await runForEach(ids, (id) => actOnTask(id, "dismiss", { task: id }));
    void refresh();
    setSelected(new Set(outcome.failed));
    const undo = outcome.done.length > 0 ? () => void reopenAll(outcome.done) : undefined;
    if (outcome.failed.length === 0) {
      playHaptic("done");
      toastDone(dismissedText(outcome.done.length), undo);
    } else {
      playHaptic("fail");
      toastFailed(dismissFailedText(outcome), undo);
    }
  };

  const reopenAll = async (ids: string[]) => {
    const outcome = await runForEach(ids, (id) => actOnTask(id, "reopen", { task: id }));
    void refresh();
    if (outcome.failed.length > 0) toastFailed(reopenFailedText(outcome));
  };

  const saveTab = (fields: SavedTabFields) => {
    if (tabDialog?.editing && board.saved) {
      board.setConfig(updateSavedTab(board.config, savedTabFrom(fields, board.saved.id)));
      board.open(board.saved.id, updateSavedTab(board.config, savedTabFrom(fields, board.saved.id)));
    } else {
      const tab = savedTabFrom(fields, newSavedTabId());
      const next = addSavedTab(board.config, tab);
      board.setConfig(next);
      board.open(tab.id, next);
    }
    setTabDialog(null);
  };

  const rowsOfCategories = categoryRows(categories.data ?? [], list.data?.byCategory ?? []);
  const whoText = (people: string[], withVelto: boolean) =>
    people.length === 0 && !withVelto
      ? ""
      : peopleButtonText(
          (connected.data ?? []).filter((c) => c.velto_user_id && people.includes(c.velto_user_id)).map(contactName),
          withVelto,
        );

  return (
    <>
      <div className="flex flex-wrap items-center gap-2">
        <h1 className="flex-1 text-xl font-semibold text-foreground">Tasks</h1>
        <Button variant="outline" size="sm" onClick={() => setTabDialog({ editing: false, fields: { ...currentFields, label: "" } })}>
          New tab
        </Button>
        <Button size="sm" icon={<Plus aria-hidden="true" />} onClick={() => setMaking(true)}>
          New task
        </Button>
      </div>
      <TabStrip
        config={board.config}
        openTab={board.openTab}
        counts={list.data?.counts}
        onOpen={(id) => {
          board.open(id);
          setSelected(new Set());
        }}
        onChange={board.setConfig}
      />
      {board.saved && (
        <div className="flex flex-wrap items-center gap-2 text-sm text-muted-foreground">
          <span className="flex-1">
            {savedTabSummary(board.saved, whoText(board.saved.people, board.saved.with === "velto"), board.saved.categories.length ? categoryButtonText(board.saved.categories, rowsOfCategories) : "")}
          </span>
          <Button variant="ghost" size="sm" onClick={() => setTabDialog({ editing: true, fields: { ...board.saved! } })}>
            Edit
          </Button>
          {differsFromSaved(board.saved, { ...filters, search: board.typed }) && (
            <Button variant="outline" size="sm" onClick={() => saveTab({ ...currentFields, search: board.typed, label: board.saved!.label })}>
              Update tab
            </Button>
          )}
        </div>
      )}
      <BoardFilters board={board} byCategory={list.data?.byCategory ?? []} onSort={setSort} />
      {!board.saved && isFiltered({ ...filters, search: board.typed }) && (
        <Button variant="ghost" size="sm" className="self-start" onClick={() => setTabDialog({ editing: false, fields: { ...currentFields, search: board.typed } })}>
          Save as tab
        </Button>
      )}
      {selected.size > 0 && !finishedTab && (
        <div className="flex items-center gap-2 rounded-lg bg-foreground/5 px-3 py-2 text-sm">
          <span className="flex-1">{selected.size} selected</span>
          <Button size="sm" variant="destructive" onClick={() => setAsking(true)}>
            Dismiss
          </Button>
        </div>
      )}
      {list.isError && !list.data ? (
        <ErrorState title={TASKS_FAILED} action={{ label: "Try again", onClick: () => void list.refetch() }} />
      ) : !list.data ? (
        <ListSkeleton />
      ) : rows.length === 0 ? (
        <EmptyState title={EMPTY[view.tab]} />
      ) : (
        <TaskRows
          tab={view.tab}
          rows={rows}
          sort={sort}
          onSort={setSort}
          selected={selected}
          onSelect={(id, on) =>
            setSelected((current) => withMembership(current, id, on))
          }
          onOpen={(task) => onOpen(task.id)}
        />
      )}
      {list.data && (
        <Paging page={view.page} pages={list.data.totalPages} perPage={view.perPage} onPage={board.setPage} onPerPage={board.setPerPage} />
      )}
      <AlertDialog
        open={asking}
        onOpenChange={setAsking}
        title={dismissQuestion(selected.size)}
        description={dismissExplanation(selected.size)}
        confirmLabel="Dismiss"
        cancelLabel={keepLabel(selected.size)}
        destructive
        onConfirm={dismissSelected}
      />
      <NewTaskDialog open={making} onOpenChange={setMaking} onMade={(task) => onOpen(task.id)} />
      {tabDialog && <SavedTabDialog initial={tabDialog.fields} onClose={() => setTabDialog(null)} onSave={saveTab} />}
    </>
  );
}
