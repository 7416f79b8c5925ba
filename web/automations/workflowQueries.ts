// The cached workflow and run data of the active profile. Every key starts with "workflows"
// and the profile (the navigation's own workflow lists share that start), so a profile switch
// never shows another profile's workflows and one invalidation refreshes them all.
import { useQuery } from "@tanstack/react-query";
import { useProfiles } from "../account/profiles/profileContext";
import { getRun, getWorkflow, listInstalledWorkflows, listTriggerEvents, listWorkflowRuns } from "./workflowCalls";

export const WORKFLOWS_PAGE_SIZE = 10;
export const RUN_POLL_MS = 1500;

export const workflowsKey = (profileId: string) => ["workflows", profileId] as const;
export const runKey = (profileId: string, runId: string) => ["workflows", profileId, "run", runId] as const;
export const runEventsKey = (profileId: string, runId: string) => ["workflows", profileId, "run-events", runId] as const;

export function useProfileId(): { profileId: string; enabled: boolean } {
  const { activeProfileId } = useProfiles();
  return { profileId: activeProfileId ?? "", enabled: activeProfileId !== null };
}

/** One page, asked with one row more so that a next page is known without a count. */
export function useWorkflowList(page: number, search: string) {
  const { profileId, enabled } = useProfileId();
  return useQuery({
    queryKey: [...workflowsKey(profileId), "list", { page, perPage: WORKFLOWS_PAGE_SIZE + 1, search }],
    queryFn: () => listInstalledWorkflows({ page, perPage: WORKFLOWS_PAGE_SIZE + 1, search }),
    enabled,
  });
}

export function useWorkflow(workflowId: string) {
  const { profileId, enabled } = useProfileId();
  return useQuery({ queryKey: [...workflowsKey(profileId), "one", workflowId], queryFn: () => getWorkflow(workflowId), enabled });
}

export function useTriggerEvents() {
  const { profileId, enabled } = useProfileId();
  return useQuery({ queryKey: [...workflowsKey(profileId), "trigger-events"], queryFn: listTriggerEvents, enabled, staleTime: Infinity });
}

export function useWorkflowRuns(workflowId: string, page: number, perPage = 10) {
  const { profileId, enabled } = useProfileId();
  return useQuery({
    queryKey: [...workflowsKey(profileId), "runs", workflowId, { page, perPage }],
    queryFn: () => listWorkflowRuns(workflowId, perPage, page),
    enabled,
  });
}

/** The latest run of a listed workflow, kept fresh for 30 seconds. */
export function useLastRun(workflowId: string) {
  const { profileId, enabled } = useProfileId();
  return useQuery({
    queryKey: [...workflowsKey(profileId), "runs", workflowId, { page: 1, perPage: 1 }],
    queryFn: async () => (await listWorkflowRuns(workflowId, 1, 1)).runs[0] ?? null,
    enabled,
    staleTime: 30_000,
  });
}

export function useRunDetail(runId: string, poll: boolean) {
  const { profileId, enabled } = useProfileId();
  return useQuery({ queryKey: runKey(profileId, runId), queryFn: () => getRun(runId), enabled, refetchInterval: poll ? RUN_POLL_MS : false });
}
