// A subagent's status as the service reports it. Only the settled states are trusted as such;
// anything else (including states this client does not know yet) means it is still running.
import type { SubagentStatus } from "../types";

const SETTLED = new Set<SubagentStatus>(["done", "failed", "cancelled"]);

export function subagentStatus(value: unknown): SubagentStatus {
  return typeof value === "string" && SETTLED.has(value as SubagentStatus) ? (value as SubagentStatus) : "running";
}
