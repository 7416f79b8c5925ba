// The kinds of conversation a thread id names. The service makes ids for forks and subagents;
// the client builds the others from what the thread belongs to.

export const HOME_THREAD = "home";
const CHANNEL_PREFIX = "ch-";
const TASK_PREFIX = "task-";
const WORKFLOW_PREFIX = "wf-";

export type ThreadKind = "home" | "channel" | "task" | "workflow" | "other";

export function threadKind(threadId: string): ThreadKind {
  if (threadId === HOME_THREAD) return "home";
  if (threadId.startsWith(CHANNEL_PREFIX)) return "channel";
  if (threadId.startsWith(TASK_PREFIX)) return "task";
  if (threadId.startsWith(WORKFLOW_PREFIX)) return "workflow";
  return "other";
}

export function taskThreadId(taskId: string): string {
  return TASK_PREFIX + taskId;
}

export function workflowThreadId(workflowId: string): string {
  return WORKFLOW_PREFIX + workflowId;
}

/** The workflow a thread belongs to, or null for any other thread. */
export function workflowIdFromThreadId(threadId: string): string | null {
  return threadId.startsWith(WORKFLOW_PREFIX) ? threadId.slice(WORKFLOW_PREFIX.length) : null;
}

/** A reload resumes a channel conversation; every other thread starts again at home. */
export function resumesAfterReload(threadId: string | null): threadId is string {
  return threadId !== null && threadId.startsWith(CHANNEL_PREFIX);
}
