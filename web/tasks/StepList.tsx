// A task's steps in plan order, nested: five open ones first when there are many, finished
// ones behind their count, each with done and dismiss.
import { Check, Circle, X } from "lucide-react";
import { useState } from "react";
import { Button, cx, focusRing, IconButton } from "../ui";
import { planSteps, progressText, stepListing } from "./stepProgress";
import { isFinished, may, taskTitle } from "./taskText";
import type { Task } from "./types";
import type { TaskActions } from "./useTaskActions";

export function StepList({ task, actions, onDismiss }: { task: Task; actions: TaskActions; onDismiss(step: Task): void }) {
  const [showAll, setShowAll] = useState(false);
  const [showDone, setShowDone] = useState(false);
  if (planSteps(task).length === 0) return null;
  const listing = stepListing(task, showAll);
  return (
    <div className="flex flex-col gap-1">
      <ul className="flex flex-col gap-1">
        {listing.open.map((step) => (
          <StepRow key={step.id} step={step} actions={actions} onDismiss={onDismiss} />
        ))}
      </ul>
      {(listing.hiddenOpen > 0 || showAll) && planSteps(task).length > 5 && (
        <Button variant="ghost" size="sm" className="self-start" onClick={() => setShowAll(!showAll)}>
          {showAll ? "Show fewer" : `Show ${listing.hiddenOpen} more`}
        </Button>
      )}
      {listing.finished.length > 0 && (
        <>
          <Button variant="ghost" size="sm" className="self-start" onClick={() => setShowDone(!showDone)}>
            {showDone ? `Hide ${listing.finished.length} done` : `${listing.finished.length} done`}
          </Button>
          {showDone && (
            <ul className="flex flex-col gap-1">
              {listing.finished.map((step) => (
                <StepRow key={step.id} step={step} actions={actions} onDismiss={onDismiss} />
              ))}
            </ul>
          )}
        </>
      )}
    </div>
  );
}

function StepRow({ step, actions, onDismiss }: { step: Task; actions: TaskActions; onDismiss(step: Task): void }) {
  const finished = isFinished(step);
  const hasSteps = planSteps(step).length > 0;
  return (
    <li className="flex flex-col gap-1 rounded-md border border-border px-2 py-1.5">
      <div className="flex items-center gap-2">
        <button
          type="button"
          aria-label={finished ? `Reopen ${taskTitle(step)}` : `Mark ${taskTitle(step)} done`}
          disabled={actions.pending}
          onClick={() => void (finished ? actions.reopen(step) : actions.markDone(step))}
          className={cx("rounded-full text-muted-foreground hover:text-foreground", focusRing)}
        >
          {finished ? <Check aria-hidden="true" className="size-4 text-primary" /> : <Circle aria-hidden="true" className="size-4" />}
        </button>
        <span className={cx("min-w-0 flex-1 truncate text-sm", finished && "text-muted-foreground line-through")}>{taskTitle(step)}</span>
        {hasSteps && <span className="text-xs text-muted-foreground">{progressText(step)}</span>}
        {!finished && may(step, "dismiss") && (
          <IconButton label={`Dismiss step ${taskTitle(step)}`} icon={<X aria-hidden="true" />} size="sm" variant="ghost" onClick={() => onDismiss(step)} />
        )}
      </div>
      {hasSteps && (
        <div className="pl-5">
          <StepList task={step} actions={actions} onDismiss={onDismiss} />
        </div>
      )}
    </li>
  );
}
