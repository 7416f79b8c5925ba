// The conversation attached to a task. Messages asked from the task carry a line saying which
// task they are about, so the agent knows without being told again; the task's own view takes
// that line back off. While the task thread is not the live one, its history is read page by
// page here rather than through the live transcript.
import type { ChatMessage, VaultReference } from "../types";
import { cleanUserMessage } from "./cleanUserMessage";
import type { SessionsApi } from "./sessionsApi";
import { taskThreadId } from "./threadIds";

export const TASK_HISTORY_PAGE_SIZE = 100;

export interface TaskRef {
  id: string;
  title: string;
}

export function taskMessagePrefix(task: TaskRef): string {
  return `About the task "${task.title}" (task ${task.id}).`;
}

// The prefix as sent: a quoted title on one line, an id without spaces, then a blank line.
const TASK_PREFIX = /^About the task "[^"\n]*" \(task [^\s)]+\)\.\r?\n\r?\n/;

export function withoutTaskPrefix(content: string): string {
  return content.replace(TASK_PREFIX, "");
}

/** A message as the task view shows it: user messages lose the task line and are cleaned. */
export function taskViewMessage(message: ChatMessage): ChatMessage {
  if (message.role !== "user") return message;
  const cleaned = cleanUserMessage(withoutTaskPrefix(message.content));
  const attachments = message.attachments && message.attachments.length > 0 ? message.attachments : cleaned.attachments;
  const shown: ChatMessage = { ...message, content: cleaned.text };
  if (attachments.length > 0) shown.attachments = attachments;
  else delete shown.attachments;
  return shown;
}

export interface TaskThreadHistory {
  messages: ChatMessage[];
  error?: string;
}

/**
 * The whole stored task thread, oldest first: page 1 holds the newest messages, so the pages
 * are read in order and laid out in reverse. A failed page keeps what the pages before it gave.
 */
export async function readTaskThread(api: Pick<SessionsApi, "fetchSessionMessages">, taskId: string): Promise<TaskThreadHistory> {
  const threadId = taskThreadId(taskId);
  const pages: ChatMessage[][] = [];
  for (let page = 1; ; page += 1) {
    const result = await api.fetchSessionMessages(threadId, { page, perPage: TASK_HISTORY_PAGE_SIZE });
    if (result.error) {
      const messages = pages.reverse().flat().map(taskViewMessage);
      return { messages, error: result.error };
    }
    pages.push(result.messages);
    if (result.totalPages === undefined || page >= result.totalPages) break;
  }
  return { messages: pages.reverse().flat().map(taskViewMessage) };
}

export interface AskAboutTaskDeps {
  activeSessionId(): string | null;
  switchSession(sessionId: string): Promise<void>;
  sendMessage(text: string, references?: VaultReference[], prefix?: string): { id: string } | null;
}

/**
 * Sends `text` into the task's thread with the task line before it. When another thread is
 * live the chat switches first and sends once the switch is done, unless the user moved on to
 * yet another thread meanwhile (the message is then not sent: null).
 */
export async function askAboutTask(
  deps: AskAboutTaskDeps,
  task: TaskRef,
  text: string,
  references: VaultReference[] = [],
): Promise<{ id: string } | null> {
  const threadId = taskThreadId(task.id);
  if (deps.activeSessionId() !== threadId) {
    await deps.switchSession(threadId);
    if (deps.activeSessionId() !== threadId) return null;
  }
  return deps.sendMessage(text, references, taskMessagePrefix(task));
}
