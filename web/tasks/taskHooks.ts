// The hooks the Tasks screen and the navigation use. None of them asks anything while no
// profile is active. An act refreshes every cached task list and task of the profile, plays
// the cue for how it went, and a failure raises a toast with the service's sentence.
import { useMutation, useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { useProfiles } from "../account/profiles/profileContext";
import { reportError } from "../platform/errors/reportError";
import { playHaptic } from "../ui/haptics";
import { defaultView } from "./boardQuery";
import { boardQueryOptions, categoriesQueryOptions, taskQueryOptions, tasksKey } from "./taskQueries";
import { actOnTask } from "./tasksApi";
import type { BoardView, Task } from "./types";

export const ACT_FAILED = "Could not save that.";

function useProfileId(): { profileId: string; enabled: boolean } {
  const { activeProfileId } = useProfiles();
  return { profileId: activeProfileId ?? "", enabled: activeProfileId !== null };
}

export function useTaskBoard(view: BoardView) {
  const { profileId, enabled } = useProfileId();
  return useQuery({ ...boardQueryOptions(profileId, view), enabled });
}

/** The total of a saved tab's own query, read with one item a page. */
export function useSavedTabTotal(view: BoardView | null) {
  const { profileId, enabled } = useProfileId();
  const counted = view ?? defaultView();
  return useQuery({ ...boardQueryOptions(profileId, { ...counted, page: 1, perPage: 1 }), enabled: enabled && view !== null, select: (page) => page.total });
}

export function useTask(id: string | null) {
  const { profileId, enabled } = useProfileId();
  return useQuery({ ...taskQueryOptions(profileId, id ?? ""), enabled: enabled && id !== null });
}

export function useTaskCategories() {
  const { profileId, enabled } = useProfileId();
  return useQuery({ ...categoriesQueryOptions(profileId), enabled });
}

export function useRefreshTasks(): () => Promise<void> {
  const queryClient = useQueryClient();
  const { profileId } = useProfileId();
  return useCallback(() => queryClient.invalidateQueries({ queryKey: tasksKey(profileId) }), [queryClient, profileId]);
}

export interface ActRequest {
  id: string;
  action: string;
  fields?: Record<string, unknown>;
}

/** The act call with its cue, cache refresh and error toast; resolves to the job as it now is. */
export function useTaskAct() {
  const refresh = useRefreshTasks();
  const mutation = useMutation({
    mutationFn: ({ id, action, fields }: ActRequest) => actOnTask(id, action, fields),
    onSuccess: () => {
      playHaptic("done");
      void refresh();
    },
    onError: (error) => {
      playHaptic("fail");
      reportError(error, { fallback: ACT_FAILED });
    },
  });
  return {
    act: (request: ActRequest): Promise<Task | null> => mutation.mutateAsync(request),
    pending: mutation.isPending,
  };
}
