// The lists the navigation reads for its entries and badges, and the first data of the screens
// it prefetches. Every key starts with the area and the active profile, so a profile switch
// never shows another profile's counts. The screens that own these lists reuse the same
// options, so a prefetch or a badge read is the screen's first page too.
import { queryOptions } from "@tanstack/react-query";
import { fetchAgentConfig } from "../../platform/http/agentConfig";
import { request } from "../../platform/http/request";

/** The board's list reply, as far as the navigation reads it. */
export interface TaskListReply {
  page?: { items?: unknown[]; total?: number; total_pages?: number };
  counts?: { needs_you?: number; waiting?: number; working?: number };
}

export interface RunsReply {
  runs?: unknown[];
}

/** The fields of a workflow record the frame reads. */
export interface WorkflowSummary {
  id: string;
  label?: string;
  is_system?: boolean;
  editable?: boolean;
  next_run?: { at?: string; label?: string } | null;
}

// The navigation's counts and lists change slowly; a minute keeps hover prefetches and the
// badges from asking again on every mouse move.
const NAV_STALE_MS = 60_000;
// A list the service does not answer (an older service, a route not there yet) leaves the
// badge or entry out; asking again and again would only add noise.
const quiet = { retry: false, staleTime: NAV_STALE_MS } as const;

function count(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? Math.floor(value) : 0;
}

/** The workflow list reply: a plain list, or the list under `workflows`. */
export function workflowsOf(value: unknown): WorkflowSummary[] {
  const list = Array.isArray(value) ? value : (value as { workflows?: unknown } | undefined)?.workflows;
  return Array.isArray(list) ? (list as WorkflowSummary[]) : [];
}

export const NEEDS_YOU_PAGE_SIZE = 25;

/** The Tasks board's "Needs you" tab, first page; its counts feed the Tasks badge. */
export const needsYouTasksQuery = (profileId: string) =>
  queryOptions({
    queryKey: ["tasks", profileId, "needs-you"],
    queryFn: () => request<TaskListReply>("agentConfig", `/tasks?tab=needs_you&page=1&per_page=${NEEDS_YOU_PAGE_SIZE}`),
    ...quiet,
  });

export function needsYouCount(reply: TaskListReply | undefined): number {
  return count(reply?.counts?.needs_you ?? reply?.page?.total);
}

export const WAITING_RUNS_LIMIT = 20;
export const WAITING_RUNS_REFRESH_MS = 60_000;

/** Runs that wait for a person: the Workflows badge and the "Pending tasks" shortcut. */
export const waitingRunsQuery = (profileId: string) =>
  queryOptions({
    queryKey: ["workflows", profileId, "waiting-runs"],
    queryFn: () => request<RunsReply>("agentConfig", `/runs?per_page=${WAITING_RUNS_LIMIT}`),
    refetchInterval: WAITING_RUNS_REFRESH_MS,
    retry: false,
  });

export function waitingRunsCount(reply: RunsReply | undefined): number {
  return Math.min(WAITING_RUNS_LIMIT, reply?.runs?.length ?? 0);
}

export const hasOwnWorkflowQuery = (profileId: string) =>
  queryOptions({
    queryKey: ["workflows", profileId, "has-own"],
    queryFn: async () => workflowsOf(await request("agentConfig", "/workflows?page=1&per_page=1&scope=own")).length > 0,
    ...quiet,
  });

/** Workflows that serve page screens; the navigation shows Pages when there is one. */
export const pageSourcesQuery = (profileId: string) =>
  queryOptions({
    queryKey: ["plugins", profileId, "sources"],
    queryFn: async () => workflowsOf(await request("agentConfig", "/workflows/pages")),
    ...quiet,
  });

export const WORKFLOWS_PAGE_SIZE = 20;

export const workflowsFirstPageQuery = (profileId: string) =>
  queryOptions({
    queryKey: ["workflows", profileId, "list", { page: 1, perPage: WORKFLOWS_PAGE_SIZE, search: "" }],
    queryFn: async () => workflowsOf(await request("agentConfig", `/workflows?page=1&per_page=${WORKFLOWS_PAGE_SIZE}`)),
    ...quiet,
  });

export const integrationsListQuery = (profileId: string) =>
  queryOptions({
    queryKey: ["integrations", profileId, "list"],
    queryFn: async () => (await request<unknown[]>("integrations", "/v1/integrations")).data ?? [],
    ...quiet,
  });

/** The agent's configuration; kept two minutes like the chat's own read of it. */
export const agentConfigQuery = (profileId: string) =>
  queryOptions({
    queryKey: ["agent-config", profileId],
    queryFn: () => fetchAgentConfig<Record<string, unknown>>(),
    staleTime: 2 * 60_000,
    retry: false,
  });
