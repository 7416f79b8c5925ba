// The board's cached queries. Every key starts with "tasks" and the profile, so one
// invalidation of ["tasks", profile] refreshes the board, its counts and open tasks after an act.
// Other accounts change these tasks too, so a list or task shown again is read again at once
// (nothing is fresh for longer than it takes to show it), besides the timers.
import { queryOptions } from "@tanstack/react-query";
import { listCategories, listTasks, readTask } from "./tasksApi";
import type { BoardView } from "./types";

export const BOARD_REFRESH_MS = 60_000;
export const TASK_REFRESH_MS = 20_000;
export const TASKS_FAILED = "Could not load tasks.";

export const tasksKey = (profileId: string) => ["tasks", profileId] as const;

export const boardQueryOptions = (profileId: string, view: BoardView) =>
  queryOptions({
    queryKey: [...tasksKey(profileId), "board", view],
    queryFn: () => listTasks(view),
    staleTime: 0,
    refetchInterval: BOARD_REFRESH_MS,
    placeholderData: (previous) => previous,
  });

export const taskQueryOptions = (profileId: string, id: string) =>
  queryOptions({
    queryKey: [...tasksKey(profileId), "task", id],
    queryFn: () => readTask(id),
    staleTime: 0,
    refetchInterval: TASK_REFRESH_MS,
  });

export const categoriesQueryOptions = (profileId: string) =>
  queryOptions({ queryKey: [...tasksKey(profileId), "categories"], queryFn: listCategories, staleTime: 30_000 });
