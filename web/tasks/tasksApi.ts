// The board's calls to the service: the list, one task, the act call every change goes
// through, making tasks and the categories. All of them go through the agent configuration
// form, which adds the access token and turns failures into sentences.
import { request } from "../platform/http/request";
import { boardQuery } from "./boardQuery";
import type { BoardCounts, BoardPage, BoardView, NewTask, Task, TaskCategory } from "./types";

const list = <T>(value: unknown): T[] => (Array.isArray(value) ? (value as T[]) : []);
const count = (value: unknown): number => (typeof value === "number" && Number.isFinite(value) ? value : 0);
const path = (id: string) => `/tasks/${encodeURIComponent(id)}`;

export async function listTasks(view: BoardView): Promise<BoardPage> {
  const data = await request<{
    page?: { items?: unknown; total?: unknown; total_pages?: unknown };
    counts?: Partial<BoardCounts>;
    by_category?: unknown;
  }>("agentConfig", `/tasks?${boardQuery(view)}`);
  return {
    items: list<Task>(data?.page?.items),
    total: count(data?.page?.total),
    totalPages: Math.max(1, count(data?.page?.total_pages)),
    counts: { needs_you: count(data?.counts?.needs_you), waiting: count(data?.counts?.waiting), working: count(data?.counts?.working) },
    byCategory: list<{ slug: string; count: number }>(data?.by_category),
  };
}

export async function readTask(id: string): Promise<{ task: Task; earlierLines: number }> {
  const data = await request<{ task?: Task; earlier_lines?: unknown }>("agentConfig", path(id));
  if (!data?.task) throw new Error("Could not load this task.");
  return { task: data.task, earlierLines: count(data.earlier_lines) };
}

/** One change to a task; `fields` carries the action's own fields (`task` names a step of the job). */
export async function actOnTask(id: string, action: string, fields: Record<string, unknown> = {}): Promise<Task | null> {
  const data = await request<{ task?: Task }>("agentConfig", `${path(id)}/act`, {
    method: "POST",
    body: JSON.stringify({ action, ...fields }),
  });
  return data?.task ?? null;
}

export async function makeTask(task: NewTask | Record<string, unknown>): Promise<Task> {
  const data = await request<Task>("agentConfig", "/tasks", { method: "POST", body: JSON.stringify(task) });
  if (!data?.id) throw new Error("Could not make the task.");
  return data;
}

export async function listCategories(): Promise<TaskCategory[]> {
  return list<TaskCategory>(await request<unknown>("agentConfig", "/tasks/categories"));
}

export async function addCategory(label: string): Promise<void> {
  await request("agentConfig", "/tasks/categories", { method: "POST", body: JSON.stringify({ label }) });
}

export async function renameCategory(slug: string, label: string, description: string): Promise<void> {
  await request("agentConfig", `/tasks/categories/${encodeURIComponent(slug)}`, {
    method: "PUT",
    body: JSON.stringify({ label, description }),
  });
}

export async function removeCategory(slug: string, into?: string): Promise<void> {
  const query = into ? `?into=${encodeURIComponent(into)}` : "";
  await request("agentConfig", `/tasks/categories/${encodeURIComponent(slug)}${query}`, { method: "DELETE" });
}
