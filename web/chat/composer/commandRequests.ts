// The calls the composer's commands and pickers make beyond the chat socket.
import { agentConfigRequest } from "../../platform/http/agentConfigRequest";
import { agentFetch } from "../../platform/http/agentFetch";
import { authenticatedFetch } from "../../platform/http/authenticatedFetch";
import { apiBaseUrl } from "../../platform/endpoints";
import { RequestError } from "../../platform/errors/requestError";
import { parseCommands, type SlashCommand } from "./slashCommands";

/** A reply the composer cannot use gives no commands: typed commands then go out as text. */
export async function fetchSlashCommands(): Promise<SlashCommand[]> {
  const response = await agentFetch("/api/agent/commands");
  if (!response.ok) return [];
  return parseCommands(await response.json().catch(() => null));
}

export interface MentionContact {
  id: string;
  display_name?: string | null;
  primary_email?: string | null;
}

export const CONTACT_RESULTS = 8;

export async function searchContacts(query: string): Promise<MentionContact[]> {
  const params = new URLSearchParams();
  if (query.trim()) params.set("query", query.trim());
  params.set("per_page", String(CONTACT_RESULTS));
  const data = await agentConfigRequest<{ contacts?: MentionContact[] }>(`/contacts?${params}`);
  return Array.isArray(data?.contacts) ? data.contacts : [];
}

export async function createTask(title: string): Promise<string | undefined> {
  const data = await agentConfigRequest<{ id?: string }>("/tasks", { method: "POST", body: JSON.stringify({ title, priority: 0 }) });
  return data?.id;
}

export const NOTHING_ON_FILE = "Nothing is on file yet.";
export const FACTS_FAILED = "Could not load what your agent knows.";

/** What the agent is told about the user on every reply. */
export async function fetchProfileBlock(): Promise<string> {
  const response = await authenticatedFetch(`${apiBaseUrl()}/v1/context/boot`);
  if (!response.ok) throw new RequestError(FACTS_FAILED, response.status);
  const body = (await response.json().catch(() => null)) as { data?: { profile_block?: unknown } } | null;
  const block = body?.data?.profile_block;
  return typeof block === "string" && block.trim() ? block.trim() : NOTHING_ON_FILE;
}
