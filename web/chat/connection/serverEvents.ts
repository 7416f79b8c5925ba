// Reading the service's chat events. Each text frame is one JSON object with a `type`; a frame
// that does not parse, or whose type we do not know, is dropped here so nothing downstream
// ever sees half-read input. Fields are read defensively: the service is a peer, not a friend.
import type { Author, SubagentStatus, ToolCall, ToolResult, UsageLimit } from "../types";

export type ServerEvent =
  | { type: "status"; status: string }
  | { type: "session_start"; sessionId: string; resumed: boolean; messageCount: number; incognito: boolean }
  | { type: "chunk"; content: string }
  | { type: "chunk_reset" }
  | { type: "reasoning_delta"; content: string }
  | {
      type: "done";
      stop?: string;
      fullResponse?: string;
      sources?: unknown[];
      model?: string;
      inputTokens?: number;
      cachedInputTokens?: number;
      outputTokens?: number;
      historyUsed?: number;
    }
  | { type: "stop_ack"; stopping: boolean }
  | { type: "error"; code: string; message: string; limit: UsageLimit | null }
  | ({ type: "tool_call" } & ToolCall)
  | { type: "tool_progress"; name: string; detail?: string }
  | { type: "tool_update"; callId?: string; runId?: string; runLabel?: string }
  | ({ type: "tool_result" } & ToolResult)
  | { type: "followups"; suggestions: string[] }
  | { type: "summary"; summary: string; replyHead: string }
  | { type: "message"; sessionId: string | null; role: string; author: Author | null; content: string; at?: number }
  | { type: "subagent_frame"; childId: string; frame: unknown }
  | {
      type: "subagent";
      childId: string;
      role?: string;
      task?: string;
      status: SubagentStatus;
      usage?: { inputTokens?: number; outputTokens?: number; costUsd?: number };
    }
  | { type: "driver_start"; reason?: string }
  | { type: "driver_end"; kept: boolean }
  | { type: "thread_activity"; sessionId: string | null; working: boolean; author: Author | null }
  | { type: "tasks_changed" }
  | { type: "plan_request"; id: string; plan: string }
  | { type: "approval_request"; id: string; tool: string; args: Record<string, unknown> }
  | { type: "mode"; plan: boolean }
  | { type: "received"; id: string }
  | { type: "steered"; id: string; content: string };

type Fields = Record<string, unknown>;

const text = (value: unknown): string | undefined => (typeof value === "string" ? value : undefined);
const number = (value: unknown): number | undefined => (typeof value === "number" && Number.isFinite(value) ? value : undefined);
const object = (value: unknown): Record<string, unknown> =>
  value && typeof value === "object" && !Array.isArray(value) ? (value as Record<string, unknown>) : {};

const AUTHOR_KINDS = new Set(["owner", "agent", "contact"]);

/** An author is accepted only whole: a known kind, an id and a name that is not blank. */
export function parseAuthor(value: unknown): Author | null {
  const author = object(value);
  const { id, name, kind } = author;
  if (typeof kind !== "string" || !AUTHOR_KINDS.has(kind)) return null;
  if (typeof id !== "string" || id === "") return null;
  if (typeof name !== "string" || name.trim() === "") return null;
  return { id, name: name.trim(), kind: kind as Author["kind"] };
}

// Codes the service uses when a turn hits a spending or usage limit.
const USAGE_LIMIT_CODES = new Set(["spend_limit_reached", "usage_limit_reached"]);

export function isUsageLimitCode(code: string): boolean {
  return USAGE_LIMIT_CODES.has(code.toLowerCase());
}

function usageLimit(event: Fields, code: string): UsageLimit | null {
  if (!isUsageLimitCode(code)) return null;
  const resetsAt = event.resets_at;
  return {
    code,
    limit: text(event.limit) ?? null,
    resetsAt: typeof resetsAt === "string" || typeof resetsAt === "number" ? resetsAt : null,
  };
}

function subagentStatus(phase: unknown): SubagentStatus {
  return phase === "done" || phase === "failed" || phase === "cancelled" ? phase : "running";
}

function decodeFields(event: Fields): ServerEvent | null {
  switch (event.type) {
    case "status":
      return { type: "status", status: text(event.status) ?? "" };
    case "session_start":
      return {
        type: "session_start",
        sessionId: text(event.session_id) ?? "",
        resumed: event.resumed === true,
        messageCount: number(event.message_count) ?? 0,
        incognito: event.incognito === true,
      };
    case "chunk":
      return { type: "chunk", content: text(event.content) ?? "" };
    case "chunk_reset":
      return { type: "chunk_reset" };
    case "reasoning_delta":
      return { type: "reasoning_delta", content: text(event.content) ?? "" };
    case "done":
      return {
        type: "done",
        stop: text(event.stop),
        fullResponse: text(event.full_response),
        sources: Array.isArray(event.sources) ? event.sources : undefined,
        model: text(event.model),
        inputTokens: number(event.input_tokens),
        cachedInputTokens: number(event.cached_input_tokens),
        outputTokens: number(event.output_tokens),
        historyUsed: number(event.history_used),
      };
    case "stop_ack":
      return { type: "stop_ack", stopping: event.stopping === true };
    case "error": {
      const code = text(event.code) ?? "";
      return { type: "error", code, message: text(event.message) ?? "", limit: usageLimit(event, code) };
    }
    case "tool_call":
      return {
        type: "tool_call",
        name: text(event.name) ?? "",
        args: object(event.args),
        detail: text(event.detail),
        reasoning: text(event.reasoning),
        callId: text(event.call_id),
      };
    case "tool_progress":
      return { type: "tool_progress", name: text(event.name) ?? "", detail: text(event.detail) };
    case "tool_update":
      return { type: "tool_update", callId: text(event.call_id), runId: text(event.run_id), runLabel: text(event.run_label) };
    case "tool_result":
      return {
        type: "tool_result",
        name: text(event.name) ?? "",
        success: typeof event.success === "boolean" ? event.success : event.error === undefined || event.error === null,
        error: text(event.error),
        output: event.output,
        itemId: text(event.item_id),
        taskId: text(event.task_id),
        openedItemId: text(event.opened_item_id),
        callId: text(event.call_id),
        reason: text(event.reason),
        runId: text(event.run_id),
        runState: text(event.run_state),
        runLabel: text(event.run_label),
        runOutcome: text(event.run_outcome),
        runFiles: event.run_files,
      };
    case "followups":
      return {
        type: "followups",
        suggestions: Array.isArray(event.suggestions) ? event.suggestions.filter((s): s is string => typeof s === "string") : [],
      };
    case "summary":
      return { type: "summary", summary: text(event.summary) ?? "", replyHead: text(event.reply_head) ?? "" };
    case "message":
      return {
        type: "message",
        sessionId: text(event.session_id) ?? null,
        role: text(event.role) ?? "",
        author: parseAuthor(event.author),
        content: text(event.content) ?? "",
        at: number(event.at),
      };
    case "subagent_frame":
      return { type: "subagent_frame", childId: text(event.child_id) ?? "", frame: event.frame };
    case "subagent": {
      const usage = event.usage === undefined ? undefined : object(event.usage);
      return {
        type: "subagent",
        childId: text(event.child_id) ?? "",
        role: text(event.role),
        task: text(event.task),
        status: subagentStatus(event.phase),
        usage: usage && {
          inputTokens: number(usage.input_tokens),
          outputTokens: number(usage.output_tokens),
          costUsd: number(usage.cost_usd),
        },
      };
    }
    case "driver_start":
      return { type: "driver_start", reason: text(event.reason) };
    case "driver_end":
      return { type: "driver_end", kept: event.kept === true };
    case "thread_activity":
      return {
        type: "thread_activity",
        sessionId: text(event.session_id) ?? null,
        working: event.working === true,
        author: parseAuthor(event.author),
      };
    case "tasks_changed":
      return { type: "tasks_changed" };
    case "plan_request":
      return { type: "plan_request", id: text(event.id) ?? "", plan: text(event.plan) ?? "" };
    case "approval_request":
      return { type: "approval_request", id: text(event.id) ?? "", tool: text(event.tool) ?? "", args: object(event.args) };
    case "mode":
      return { type: "mode", plan: event.plan === true };
    case "received":
      return typeof event.id === "string" ? { type: "received", id: event.id } : null;
    case "steered":
      return typeof event.id === "string" ? { type: "steered", id: event.id, content: text(event.content) ?? "" } : null;
    default:
      return null;
  }
}

/** The event a frame carries, or null for a frame to ignore. */
export function decodeServerEvent(data: unknown): ServerEvent | null {
  if (typeof data !== "string") return null;
  let parsed: unknown;
  try {
    parsed = JSON.parse(data);
  } catch {
    return null;
  }
  if (!parsed || typeof parsed !== "object" || Array.isArray(parsed)) return null;
  return decodeFields(parsed as Fields);
}
