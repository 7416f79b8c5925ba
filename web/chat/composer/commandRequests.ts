// The calls the composer's commands make beyond the chat socket.
import { RequestError } from "../../platform/errors/requestError";
import { request } from "../../platform/http/request";
import { parseCommands, type SlashCommand } from "./slashCommands";

/** A reply the composer cannot use gives no commands: typed commands then go out as text. */
export async function fetchSlashCommands(): Promise<SlashCommand[]> {
  const response = await request("agent", "/api/agent/commands");
  if (!response.ok) return [];
  return parseCommands(await response.json().catch(() => null));
}

export async function createTask(title: string): Promise<string | undefined> {
  const data = await request<{ id?: string }>("agentConfig", "/tasks", { method: "POST", body: JSON.stringify({ title, priority: 0 }) });
  return data?.id;
}

export const NOTHING_ON_FILE = "Nothing is on file yet.";
export const FACTS_FAILED = "Could not load what your agent knows.";

/** What the agent is told about the user on every reply. */
export async function fetchProfileBlock(): Promise<string> {
  const response = await request("context", "/boot");
  if (!response.ok) throw new RequestError(FACTS_FAILED, response.status);
  const body = (await response.json().catch(() => null)) as { data?: { profile_block?: unknown } } | null;
  const block = body?.data?.profile_block;
  return typeof block === "string" && block.trim() ? block.trim() : NOTHING_ON_FILE;
}
