// The service calls of the workflows screens. Paths are under the agent configuration routes
// of the active profile; every id is URL-encoded.
import { RequestError } from "../platform/errors/requestError";
import { request } from "../platform/http/request";
import { deviceTimeZone } from "./schedule";
import type {
  RunDetail,
  RunEvent,
  RunEventsPage,
  RunHead,
  RunsPage,
  TriggerEvent,
  TriggerRecord,
  Workflow,
  WorkflowSettingsReply,
} from "./types";

const id = encodeURIComponent;
const json = (method: string, body?: unknown): RequestInit => ({ method, body: body === undefined ? undefined : JSON.stringify(body) });

/** The list reply: a plain list, or the list under `workflows`. */
function workflowList(value: unknown): Workflow[] {
  const list = Array.isArray(value) ? value : (value as { workflows?: unknown } | undefined)?.workflows;
  return Array.isArray(list) ? (list as Workflow[]) : [];
}

export async function listInstalledWorkflows(options: { page?: number; perPage?: number; search?: string } = {}): Promise<Workflow[]> {
  const query = new URLSearchParams();
  if (options.page) query.set("page", String(options.page));
  if (options.perPage) query.set("per_page", String(options.perPage));
  const search = options.search?.trim();
  if (search) query.set("search", search);
  const suffix = query.size ? `?${query}` : "";
  return workflowList(await request("agentConfig", `/workflows${suffix}`));
}

export async function getWorkflow(workflowId: string): Promise<Workflow> {
  return (await request<Workflow>("agentConfig", `/workflows/${id(workflowId)}`)) as Workflow;
}

export interface NewWorkflow {
  slug: string;
  label: string;
  instructions: string;
  trigger: TriggerRecord;
}

export async function createWorkflow(input: NewWorkflow): Promise<Workflow> {
  const body = { category: "general", skills: [], sops: [], tools: [], slug: input.slug, label: input.label, instructions: input.instructions, triggers: [input.trigger] };
  return (await request<Workflow>("agentConfig", "/workflows", json("POST", body))) as Workflow;
}

export async function updateWorkflow(workflowId: string, label: string, trigger: TriggerRecord): Promise<Workflow> {
  return (await request<Workflow>("agentConfig", `/workflows/${id(workflowId)}`, json("PATCH", { label, triggers: [trigger] }))) as Workflow;
}

export async function deleteInstalledWorkflow(workflowId: string): Promise<void> {
  await request("agentConfig", `/workflows/${id(workflowId)}`, { method: "DELETE" });
}

/** The error text of a failed raw reply: a string `error`, or the `message` of an `error` object. */
async function replyErrorText(response: Response): Promise<string | undefined> {
  const body = (await response.json().catch(() => undefined)) as { error?: unknown } | undefined;
  const error = body?.error;
  const text = typeof error === "string" ? error : (error as { message?: unknown } | undefined)?.message;
  return typeof text === "string" && text.trim() ? text.trim() : undefined;
}

/** Activation; 409 means it was already active, which is what was asked. */
export async function activateWorkflow(workflowId: string): Promise<void> {
  const response = await request("agentConfigRaw", `/workflows/${id(workflowId)}/activate`, { method: "POST" });
  if (response.ok || response.status === 409) return;
  throw new RequestError((await replyErrorText(response)) ?? "Workflow saved but could not be enabled.", response.status);
}

/** Starts a run; the service accepts it with 202 and the new run's id. */
export async function runWorkflow(workflowId: string, input?: Record<string, unknown>): Promise<string> {
  const response = await request("agentConfigRaw", `/workflows/${id(workflowId)}/run`, json("POST", { input: input ?? {} }));
  if (!response.ok) throw new RequestError((await replyErrorText(response)) ?? "Could not run workflow.", response.status);
  const body = (await response.json().catch(() => undefined)) as { run_id?: unknown; data?: { run_id?: unknown } } | undefined;
  const runId = body?.run_id ?? body?.data?.run_id;
  if (response.status !== 202 || typeof runId !== "string") {
    throw new RequestError("Expected workflow run to return 202 Accepted with a run_id.", response.status);
  }
  return runId;
}

export async function listTriggerEvents(): Promise<TriggerEvent[]> {
  const reply = await request<{ events?: TriggerEvent[] }>("agentConfig", "/workflows/trigger-events");
  return Array.isArray(reply?.events) ? reply.events : [];
}

export async function getWorkflowSettings(workflowId: string): Promise<WorkflowSettingsReply> {
  const reply = await request<Partial<WorkflowSettingsReply>>("agentConfig", `/workflows/${id(workflowId)}/settings`);
  return { settings: reply?.settings ?? [], values: reply?.values ?? {} };
}

export async function saveWorkflowSetting(workflowId: string, key: string, value: unknown): Promise<WorkflowSettingsReply> {
  const reply = await request<Partial<WorkflowSettingsReply>>("agentConfig", `/workflows/${id(workflowId)}/settings`, json("PUT", { values: { [key]: value } }));
  return { settings: reply?.settings ?? [], values: reply?.values ?? {} };
}

export const RUNS_PAGE_SIZE = 10;

export async function listWorkflowRuns(workflowId: string, perPage = 20, page = 1): Promise<RunsPage> {
  const reply = await request<Partial<RunsPage>>("agentConfig", `/workflows/${id(workflowId)}/runs?per_page=${perPage}&page=${page}`);
  return { runs: reply?.runs ?? [], next_cursor: reply?.next_cursor ?? null };
}

export async function listSuspendedRuns(): Promise<RunsPage> {
  const reply = await request<Partial<RunsPage>>("agentConfig", "/runs?per_page=20");
  return { runs: reply?.runs ?? [], next_cursor: reply?.next_cursor ?? null };
}

export async function getRun(runId: string): Promise<RunDetail> {
  return (await request<RunDetail>("agentConfig", `/runs/${id(runId)}`)) as RunDetail;
}

export async function getRunHead(runId: string): Promise<RunHead> {
  return (await request<RunHead>("agentConfig", `/runs/${id(runId)}/head`)) as RunHead;
}

export async function getRunEvents(runId: string, afterSeq?: number): Promise<RunEventsPage> {
  const suffix = afterSeq === undefined ? "" : `?after_seq=${afterSeq}`;
  const reply = await request<Partial<RunEventsPage>>("agentConfig", `/runs/${id(runId)}/events${suffix}`);
  return { events: reply?.events ?? [], next_after_seq: reply?.next_after_seq ?? null };
}

const MAX_EVENT_PAGES = 500;

/** Every event after `afterSeq`, page by page until the service says there is no more. */
export async function fetchRunEventsSince(runId: string, afterSeq?: number): Promise<RunEvent[]> {
  const events: RunEvent[] = [];
  let cursor = afterSeq;
  for (let page = 0; page < MAX_EVENT_PAGES; page++) {
    const reply = await getRunEvents(runId, cursor);
    events.push(...reply.events);
    if (reply.next_after_seq === null) break;
    cursor = reply.next_after_seq;
  }
  return events;
}

export async function cancelRun(runId: string): Promise<void> {
  await request("agentConfig", `/runs/${id(runId)}/cancel`, { method: "POST" });
}

export interface ResumeData {
  version: 1;
  fields: Record<string, unknown>;
  message?: string;
  thread?: { session_id: string };
}

export async function resumeRun(runId: string, step: string, resumeData: ResumeData): Promise<void> {
  await request("agentConfig", `/runs/${id(runId)}/resume`, json("POST", { step, resume_data: resumeData }));
}

export async function retryRunStep(runId: string, stepId: string): Promise<void> {
  await request("agentConfig", `/runs/${id(runId)}/steps/${id(stepId)}/retry`, { method: "POST" });
}

export async function runWorkflowFromStep(runId: string, stepId: string): Promise<string> {
  const reply = await request<{ run_id?: string }>("agentConfig", `/runs/${id(runId)}/steps/${id(stepId)}/run-from`, { method: "POST" });
  if (typeof reply?.run_id !== "string") throw new RequestError("Could not start the run from this step.", 0);
  return reply.run_id;
}

/** Imports a pack (zip bytes); with a workflow id it replaces that workflow's steps. */
export async function importWorkflow(file: Blob, workflowId?: string): Promise<Workflow> {
  const query = new URLSearchParams({ timezone: deviceTimeZone() });
  if (workflowId) query.set("workflow_id", workflowId);
  const response = await request("agentConfigRaw", `/workflows/import?${query}`, {
    method: "POST",
    body: file,
    headers: { "Content-Type": "application/zip" },
  });
  if (!response.ok) throw new RequestError((await replyErrorText(response)) ?? "Could not import workflow.", response.status);
  const body = (await response.json().catch(() => undefined)) as { success?: boolean; data?: Workflow } | Workflow | undefined;
  return (body && "success" in body ? body.data : body) as Workflow;
}

/** The run stream's reply as it is; the reader decides what a failure means. */
export function openRunStream(runId: string, afterSeq: number, signal: AbortSignal): Promise<Response> {
  return request("agentConfigRaw", `/runs/${id(runId)}/stream?after_seq=${afterSeq}`, {
    method: "GET",
    headers: { Accept: "text/event-stream" },
    signal,
  });
}
