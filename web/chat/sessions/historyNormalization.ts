// Stored messages as the service keeps them, turned into the transcript messages the live chat
// builds from events. Ids are made from the thread id and the message's place in the whole
// thread, so a message keeps its id however many pages of the thread have been read.
import { parseAuthor } from "../connection/serverEvents";
import { parseAccountRequest, parseQuestionSet, runInfo } from "../transcript/parseStored";
import { normalizeToolName } from "../tools/toolName";
import type { AccountRequest, ChatMessage, QuestionSet, StopReason, SubagentEntry, ToolEntry } from "../types";
import { cleanUserMessage } from "./cleanUserMessage";

type Fields = Record<string, unknown>;

const TOOL_STATUSES = new Set(["running", "done", "error"]);
const STOP_REASONS = new Set<StopReason>(["turn_budget", "timed_out"]);

function fields(value: unknown): Fields | null {
  return value && typeof value === "object" && !Array.isArray(value) ? (value as Fields) : null;
}

function filled(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  const trimmed = value.trim();
  return trimmed === "" ? undefined : trimmed;
}

function positive(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : undefined;
}

function filledTexts(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.filter((entry): entry is string => typeof entry === "string" && entry.trim() !== "");
}

function toolEntries(raw: unknown, idBase: string): ToolEntry[] {
  if (!Array.isArray(raw)) return [];
  const tools: ToolEntry[] = [];
  raw.forEach((value, position) => {
    const call = fields(value);
    const name = call && filled(call.name);
    const status = call && typeof call.status === "string" ? call.status.trim().toLowerCase() : "";
    if (!call || !name || !TOOL_STATUSES.has(status)) return;
    const tool: ToolEntry = { id: `hist-tool-${idBase}-${position}`, name: normalizeToolName(name), status: status as ToolEntry["status"] };
    const artifactItemId = filled(call.artifact_item_id);
    if (artifactItemId) tool.artifactItemId = artifactItemId;
    const taskId = filled(call.task_id);
    if (taskId) tool.taskId = taskId;
    const runId = filled(call.run_id);
    if (runId) tool.runId = runId;
    const run = runInfo(call);
    if (run) tool.run = run;
    const action = filled(call.action);
    if (action) tool.action = action;
    const detail = filled(call.detail);
    if (detail) tool.detail = detail;
    const reason = status === "error" ? filled(call.reason) : undefined;
    if (reason) tool.summary = reason;
    tools.push(tool);
  });
  return tools;
}

function valid<T>(raw: unknown, parse: (value: unknown) => T | null): T[] {
  if (!Array.isArray(raw)) return [];
  return raw.map(parse).filter((value): value is T => value !== null);
}

function userMessage(stored: Fields, id: string, idBase: string): ChatMessage | null {
  const { text, attachments } = cleanUserMessage(typeof stored.content === "string" ? stored.content : "");
  const tools = toolEntries(stored.tools, idBase);
  if (text === "" && attachments.length === 0 && tools.length === 0) return null;
  const message: ChatMessage = { id, role: "user", content: text, createdAt: positive(stored.at) ?? 0 };
  const author = parseAuthor(stored.author);
  if (author) message.author = author;
  if (attachments.length > 0) message.attachments = attachments;
  if (tools.length > 0) message.tools = tools;
  return message;
}

function assistantMessages(stored: Fields, id: string, idBase: string): ChatMessage[] {
  const out: ChatMessage[] = [];
  filledTexts(stored.segments).forEach((segment, k) => {
    out.push({ id: `${id}-seg-${k}`, role: "assistant", content: segment, createdAt: 0 });
  });
  const content = typeof stored.content === "string" ? stored.content : "";
  const tools = toolEntries(stored.tools, idBase);
  const asks: QuestionSet[] = valid(stored.asks, parseQuestionSet);
  const connects: AccountRequest[] = valid(stored.connects, parseAccountRequest);
  const reasoning = filled(stored.reasoning);
  if (content.trim() === "" && tools.length === 0 && !reasoning && asks.length === 0 && connects.length === 0) return out;

  const message: ChatMessage = {
    id,
    role: "assistant",
    content,
    createdAt: positive(stored.at) ?? positive(stored.startedAt) ?? 0,
  };
  const author = parseAuthor(stored.author);
  if (author) message.author = author;
  if (reasoning) message.reasoning = reasoning;
  if (tools.length > 0) message.tools = tools;
  if (asks.length > 0) message.asks = asks;
  if (connects.length > 0) message.connects = connects;
  const sources = filledTexts(stored.sources);
  if (sources.length > 0) message.sources = sources;
  if (typeof stored.durationMs === "number" && Number.isFinite(stored.durationMs)) message.durationMs = stored.durationMs;
  if (STOP_REASONS.has(stored.stop as StopReason)) message.stopped = stored.stop as StopReason;
  const summary = filled(stored.summary);
  if (summary) message.summary = summary;
  const followups = filledTexts(stored.followups);
  if (followups.length > 0) message.followups = followups;
  out.push(message);
  return out;
}

/**
 * The stored messages of `sessionId` as transcript messages. `indexBase` is the place of the
 * first stored message in the whole thread (above 0 when a later page was read).
 */
export function normalizeHistory(sessionId: string, stored: readonly unknown[], indexBase = 0): ChatMessage[] {
  const out: ChatMessage[] = [];
  stored.forEach((value, k) => {
    const message = fields(value);
    if (!message || typeof message.role !== "string") return;
    const role = message.role.trim().toLowerCase();
    const index = indexBase + k;
    const id = `hist-${sessionId}-${index}`;
    const idBase = `${sessionId}-${index}`;
    if (role === "user") {
      const user = userMessage(message, id, idBase);
      if (user) out.push(user);
    } else if (role === "assistant") {
      out.push(...assistantMessages(message, id, idBase));
    }
  });
  return out;
}

/**
 * The subagents of the thread, on every "spawn_subagents" entry of the last message that has
 * one (earlier spawns are settled history). An empty list changes nothing.
 */
export function attachSubagents(
  messages: ChatMessage[],
  subagents: readonly Pick<SubagentEntry, "childId" | "role" | "task" | "status">[],
): ChatMessage[] {
  if (subagents.length === 0) return messages;
  const isSpawn = (tool: ToolEntry) => tool.name === "spawn_subagents";
  let last = -1;
  for (let i = messages.length - 1; i >= 0 && last === -1; i -= 1) {
    if (messages[i]!.tools?.some(isSpawn)) last = i;
  }
  if (last === -1) return messages;
  const target = messages[last]!;
  const entries = subagents.map((subagent) => ({ ...subagent }));
  const updated = messages.slice();
  updated[last] = {
    ...target,
    tools: target.tools!.map((tool) => (isSpawn(tool) ? { ...tool, subagents: entries.map((entry) => ({ ...entry })) } : tool)),
  };
  return updated;
}
