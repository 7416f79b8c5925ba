// The service's conversation calls: listing threads, reading a thread's stored messages,
// compacting, forking and cutting a thread, and looking after subagents. Each call maps the
// reply statuses it cares about itself; the list and history reads never throw, so a screen can
// always show what it got and a sentence about what went wrong.
import { agentFetch } from "../../platform/http/agentFetch";
import { friendlyAreaErrorMessage, isNetworkError, UNREACHABLE } from "../../platform/errors/friendlyError";
import type { ChatMessage, SessionListEntry, SubagentEntry } from "../types";
import { attachSubagents, normalizeHistory } from "./historyNormalization";
import { subagentStatus } from "./subagentStatus";

export type AgentFetch = (path: string, init?: RequestInit) => Promise<Response>;

export type SessionSort = "recent" | "oldest" | "name" | "longest";
export type ChannelFilter = "include" | "exclude" | "only";

export const SESSION_SORTS: Record<SessionSort, { label: string; sortBy: string; order: "asc" | "desc" }> = {
  recent: { label: "Recent", sortBy: "last_activity", order: "desc" },
  oldest: { label: "Oldest", sortBy: "last_activity", order: "asc" },
  name: { label: "Name A–Z", sortBy: "name", order: "asc" },
  longest: { label: "Most messages", sortBy: "message_count", order: "desc" },
};

export interface ListSessionsOptions {
  page: number;
  perPage: number;
  channels?: ChannelFilter;
  search?: string;
  sort?: SessionSort;
}

export interface SessionListResult {
  sessions: SessionListEntry[];
  total: number;
  error?: string;
}

export interface SessionMessagesResult {
  messages: ChatMessage[];
  totalPages?: number;
  error?: string;
}

export type CompactOutcome = "ok" | "too_short" | "error";

export interface SubagentSummary {
  childId: string;
  role: string;
  task?: string;
  status: SubagentEntry["status"];
}

export const SESSIONS_LOADING = "Your chats are loading…";
export const SESSIONS_FAILED = "Could not load conversations.";
export const HISTORY_FAILED = "Could not load conversation.";

const SESSIONS_PATH = "/api/agent/api/sessions";

type Fields = Record<string, unknown>;

function fields(value: unknown): Fields {
  return value && typeof value === "object" && !Array.isArray(value) ? (value as Fields) : {};
}

async function jsonOf(response: Response): Promise<Fields> {
  try {
    return fields(await response.json());
  } catch {
    return {};
  }
}

function listEntry(value: unknown): SessionListEntry | null {
  const entry = fields(value);
  if (typeof entry.session_id !== "string" || entry.session_id === "") return null;
  const count = Number(entry.message_count);
  return {
    session_id: entry.session_id,
    created_at: typeof entry.created_at === "string" ? entry.created_at : "",
    last_activity: typeof entry.last_activity === "string" ? entry.last_activity : "",
    message_count: Number.isFinite(count) ? Math.trunc(count) : 0,
    ...(typeof entry.workflow_id === "string" && entry.workflow_id !== "" ? { workflow_id: entry.workflow_id } : {}),
  };
}

export function createSessionsApi(fetcher: AgentFetch = agentFetch) {
  const path = (sessionId: string, rest = "") => `${SESSIONS_PATH}/${encodeURIComponent(sessionId)}${rest}`;

  async function listSessions(options: ListSessionsOptions): Promise<SessionListResult> {
    const sort = SESSION_SORTS[options.sort ?? "recent"];
    const query = new URLSearchParams({ page: String(options.page), per_page: String(options.perPage) });
    if (options.channels && options.channels !== "include") query.set("channels", options.channels);
    const search = options.search?.trim();
    if (search) query.set("search", search);
    query.set("sort_by", sort.sortBy);
    query.set("order", sort.order);
    try {
      const response = await fetcher(`${SESSIONS_PATH}?${query.toString()}`);
      if (!response.ok) {
        const error = response.status === 502 || response.status === 503 ? SESSIONS_LOADING : SESSIONS_FAILED;
        return { sessions: [], total: 0, error };
      }
      const body = await jsonOf(response);
      const sessions = (Array.isArray(body.sessions) ? body.sessions : [])
        .map(listEntry)
        .filter((entry): entry is SessionListEntry => entry !== null);
      const total = typeof body.total === "number" && Number.isFinite(body.total) ? body.total : sessions.length;
      return { sessions, total };
    } catch (error) {
      const text = isNetworkError(error) ? UNREACHABLE.assistant : friendlyAreaErrorMessage("assistant", error, SESSIONS_FAILED);
      return { sessions: [], total: 0, error: text };
    }
  }

  async function listSubagents(sessionId: string): Promise<SubagentSummary[]> {
    try {
      const response = await fetcher(`/api/agent/sessions/${encodeURIComponent(sessionId)}/subagents`);
      if (!response.ok) return [];
      const body: unknown = await response.json();
      const list = Array.isArray(body) ? body : fields(body).subagents;
      if (!Array.isArray(list)) return [];
      return list.flatMap((value): SubagentSummary[] => {
        const entry = fields(value);
        if (typeof entry.child_id !== "string" || entry.child_id === "") return [];
        const role = typeof entry.role === "string" && entry.role.trim() !== "" ? entry.role : "subagent";
        return [
          {
            childId: entry.child_id,
            role,
            ...(typeof entry.task === "string" ? { task: entry.task } : {}),
            status: subagentStatus(entry.status),
          },
        ];
      });
    } catch {
      return [];
    }
  }

  /** A thread's stored messages as transcript messages; page 1 is the newest. */
  async function fetchSessionMessages(
    sessionId: string,
    paging?: { page: number; perPage: number },
  ): Promise<SessionMessagesResult> {
    try {
      const query = paging ? `?page=${paging.page}&per_page=${paging.perPage}` : "";
      const response = await fetcher(path(sessionId, `/messages${query}`));
      if (!response.ok) return { messages: [], error: HISTORY_FAILED };
      const body = await jsonOf(response);
      const stored = Array.isArray(body.messages) ? body.messages : [];
      const total = typeof body.total === "number" && Number.isFinite(body.total) ? body.total : null;
      const base = paging && total !== null ? Math.max(0, total - paging.page * paging.perPage) : 0;
      let messages = normalizeHistory(sessionId, stored, base);
      if (messages.some((message) => message.tools?.some((tool) => tool.name === "spawn_subagents"))) {
        messages = attachSubagents(messages, await listSubagents(sessionId));
      }
      const totalPages = typeof body.total_pages === "number" ? body.total_pages : undefined;
      return { messages, ...(totalPages !== undefined ? { totalPages } : {}) };
    } catch (error) {
      return { messages: [], error: friendlyAreaErrorMessage("assistant", error, HISTORY_FAILED) };
    }
  }

  async function compactSession(sessionId: string): Promise<CompactOutcome> {
    try {
      const response = await fetcher(path(sessionId, "/compact"), { method: "POST" });
      if (response.ok) return "ok";
      return response.status === 422 ? "too_short" : "error";
    } catch {
      return "error";
    }
  }

  /** The id of the copy, or null when the service made none. */
  async function forkSession(sessionId: string): Promise<string | null> {
    try {
      const response = await fetcher(path(sessionId, "/fork"), { method: "POST" });
      if (!response.ok) return null;
      const id = (await jsonOf(response)).session_id;
      return typeof id === "string" && id !== "" ? id : null;
    } catch {
      return null;
    }
  }

  /** Cuts the stored thread just before its user message number `userOrdinal` (0 = the first). */
  async function truncateSession(sessionId: string, userOrdinal: number): Promise<boolean> {
    try {
      const response = await fetcher(path(sessionId, "/truncate"), {
        method: "POST",
        body: JSON.stringify({ user_ordinal: userOrdinal }),
      });
      return response.ok;
    } catch {
      return false;
    }
  }

  async function stopSubagent(childId: string): Promise<void> {
    const response = await fetcher(`/api/agent/subagents/${encodeURIComponent(childId)}/stop`, { method: "POST" });
    if (!response.ok) throw new Error(`Could not stop the subagent (${response.status})`);
  }

  async function readSubagent(childId: string): Promise<{ status: SubagentEntry["status"]; text: string }> {
    const response = await fetcher(`/api/agent/subagents/${encodeURIComponent(childId)}`);
    if (!response.ok) throw new Error(`Could not load the subagent (${response.status})`);
    const body = await jsonOf(response);
    const result = fields(body.result);
    return { status: subagentStatus(body.status), text: typeof result.text === "string" ? result.text : "" };
  }

  return {
    listSessions,
    fetchSessionMessages,
    listSubagents,
    compactSession,
    forkSession,
    truncateSession,
    stopSubagent,
    readSubagent,
  };
}

export type SessionsApi = ReturnType<typeof createSessionsApi>;
