// The board's list: column headers that sort the page, and one row a task with a ring of its
// step progress around the pending person's avatar. Rows of open tabs can be selected.
import { ArrowDown, ArrowUp } from "lucide-react";
import { Avatar, Checkbox, cx, focusRing } from "../ui";
import { relativeTimeText } from "../vault/relativeTime";
import { nextSort, type ColumnSort, type SortColumn } from "./rowSort";
import { leafProgress } from "./stepProgress";
import { clampPriority, pendingOn, personName, priorityLabel, taskTitle, URGENT } from "./taskText";
import type { BuiltInTab, Task } from "./types";

export interface TaskRowsProps {
  tab: BuiltInTab;
  rows: Task[];
  sort: ColumnSort;
  onSort(sort: ColumnSort): void;
  selected: ReadonlySet<string>;
  onSelect(id: string, on: boolean): void;
  onOpen(task: Task): void;
}

function ProgressRing({ task }: { task: Task }) {
  const { done, total } = leafProgress(task);
  const person = pendingOn(task);
  const fraction = total > 0 ? done / total : 0;
  const circumference = 2 * Math.PI * 17;
  return (
    <span className="relative inline-flex size-10 shrink-0 items-center justify-center" title={`${done} of ${total}`}>
      <svg viewBox="0 0 40 40" className="absolute inset-0 size-10 -rotate-90" aria-hidden="true">
        <circle cx="20" cy="20" r="17" fill="none" strokeWidth="3" className="stroke-muted-foreground/20" />
        <circle
          cx="20"
          cy="20"
          r="17"
          fill="none"
          strokeWidth="3"
          strokeDasharray={`${fraction * circumference} ${circumference}`}
          className="stroke-primary"
        />
      </svg>
      <Avatar name={personName(person)} src={person?.image ?? null} size="sm" />
    </span>
  );
}

function Header({ column, label, sort, onSort }: { column: SortColumn; label: string; sort: ColumnSort; onSort(sort: ColumnSort): void }) {
  const active = sort?.column === column;
  const Arrow = sort?.direction === "asc" ? ArrowUp : ArrowDown;
  return (
    <button
      type="button"
      onClick={() => onSort(nextSort(sort, column))}
      aria-sort={active ? (sort.direction === "asc" ? "ascending" : "descending") : undefined}
      className={cx("inline-flex items-center gap-1 rounded text-xs font-medium text-muted-foreground hover:text-foreground", focusRing)}
    >
      {label}
      {active && <Arrow aria-hidden="true" className="size-3" />}
    </button>
  );
}

export function TaskRows({ tab, rows, sort, onSort, selected, onSelect, onOpen }: TaskRowsProps) {
  const finishedTab = tab === "finished";
  return (
    <div className="flex flex-col">
      <div className="flex items-center gap-3 border-b border-border px-2 py-2">
        {!finishedTab && <span className="w-4" />}
        <span className="w-10" />
        <div className="flex-1">
          <Header column="title" label="Task" sort={sort} onSort={onSort} />
        </div>
        {tab === "working" && (
          <div className="w-32">
            <Header column="person" label="Pending on" sort={sort} onSort={onSort} />
          </div>
        )}
        <div className="w-32 text-right">
          {finishedTab ? <Header column="finished" label="Finished" sort={sort} onSort={onSort} /> : <Header column="priority" label="Priority" sort={sort} onSort={onSort} />}
        </div>
      </div>
      <ul aria-label="Tasks">
        {rows.map((task) => {
          const urgent = task.state === "open" && clampPriority(task.priority) === URGENT;
          return (
            <li
              key={task.id}
              className={cx("relative flex items-center gap-3 border-b border-border px-2 py-2 hover:bg-foreground/5", urgent && "before:absolute before:inset-y-1 before:left-0 before:w-1 before:rounded before:bg-destructive")}
            >
              {!finishedTab && (
                <Checkbox aria-label={`Select ${taskTitle(task)}`} checked={selected.has(task.id)} onCheckedChange={(on) => onSelect(task.id, on === true)} />
              )}
              <ProgressRing task={task} />
              <button type="button" onClick={() => onOpen(task)} className={cx("min-w-0 flex-1 truncate rounded text-left text-sm text-foreground", focusRing)}>
                {taskTitle(task)}
              </button>
              {tab === "working" && <span className="w-32 truncate text-sm text-muted-foreground">{personName(pendingOn(task))}</span>}
              <span className="w-32 text-right text-xs text-muted-foreground">
                {task.state === "open" || !task.state ? (
                  <span className="rounded-full bg-muted-foreground/15 px-2 py-0.5">{priorityLabel(task.priority)}</span>
                ) : (
                  `${task.state === "done" ? "Done" : "Dismissed"} ${task.finished_at ? relativeTimeText(task.finished_at) : ""}`.trim()
                )}
              </span>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
