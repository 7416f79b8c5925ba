// Adding a step at the end of a job's plan (Enter adds it).
import { useState } from "react";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { reportError } from "../platform/errors/reportError";
import { inputClassName } from "../ui/inputStyles";
import { useRefreshTasks } from "./taskHooks";
import { makeTask } from "./tasksApi";
import type { Task } from "./types";

export const ADD_STEP_FAILED = "Could not add the step.";

export function AddStep({ parent }: { parent: Task }) {
  const [title, setTitle] = useState("");
  const [busy, setBusy] = useState(false);
  const refresh = useRefreshTasks();
  const add = async () => {
    if (!title.trim() || busy) return;
    setBusy(true);
    try {
      await makeTask({ title: title.trim(), parent: parent.id });
      setTitle("");
      await refresh();
    } catch (failure) {
      reportError(failure, { fallback: friendlyErrorMessage(failure, ADD_STEP_FAILED) });
    } finally {
      setBusy(false);
    }
  };
  return (
    <input
      aria-label="Add a step"
      placeholder="Add a step"
      className={inputClassName(false, "h-8")}
      value={title}
      disabled={busy}
      onChange={(event) => setTitle(event.target.value)}
      onKeyDown={(event) => {
        if (event.key === "Enter") {
          event.preventDefault();
          void add();
        }
      }}
    />
  );
}
