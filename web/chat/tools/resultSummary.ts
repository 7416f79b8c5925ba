// The short result a done call shows after its label: which files it staged or read, or how many
// results a search found. Undefined when the output does not say.
import type { ToolEntry } from "../types";
import { toolBaseName } from "./toolName";
import { fieldsOf, readOutput } from "./toolOutput";

const STAGED = /^\s*Staged at files\/(?:[^/\n]+\/)*([^/\n]+?)\s*$/;
const READ_FILE = /^\s*File: files\/(?:[^/\n]+\/)*([^/\n]+?)\s*$/;

/** Staged copies of binary files carry ".txt" after their own extension; the name drops it. */
function stagedName(name: string): string {
  const inner = name.replace(/\.txt$/i, "");
  return inner !== name && /\.[^./]+$/.test(inner) ? inner : name;
}

const LIST_FIELDS = ["results", "items", "hits", "matches", "messages", "memories"];

/** How many results a search's JSON reply holds, or undefined when it does not say. */
export function resultCount(json: unknown): number | undefined {
  let reply = json;
  const body = fieldsOf(reply)?.body;
  if (body !== undefined) reply = body;
  const data = fieldsOf(reply)?.data;
  if (data !== undefined) reply = data;
  if (Array.isArray(reply)) return reply.length;
  const fields = fieldsOf(reply);
  if (!fields) return undefined;
  const results = fields.results;
  if (Array.isArray(results) && results.length > 0) {
    const counts = results.map((result) => fieldsOf(result)?.count);
    if (counts.every((count) => typeof count === "number" && Number.isFinite(count))) return (counts as number[]).reduce((a, b) => a + b, 0);
  }
  if (typeof fields.count === "number" && Number.isFinite(fields.count)) return fields.count;
  const list = LIST_FIELDS.map((key) => fields[key]).find(Array.isArray);
  return list?.length;
}

export function resultSummary(entry: Pick<ToolEntry, "name" | "action">, output: unknown): string | undefined {
  const base = toolBaseName(entry.name);
  const read = () => readOutput(output);
  if (base === "vault" && entry.action === "fetch_content") {
    const names = read()
      .lines.map((line) => STAGED.exec(line)?.[1])
      .filter((name): name is string => name !== undefined)
      .map(stagedName);
    if (names.length === 0) return undefined;
    return names.length === 1 ? names[0] : `${names.length} files`;
  }
  if (base === "vault" && entry.action === "read_chunk") {
    for (const line of read().lines) {
      const name = READ_FILE.exec(line)?.[1];
      if (name) return name;
    }
    return undefined;
  }
  if (base === "web_search" || base === "recall" || (base === "vault" && entry.action === "search")) {
    const count = resultCount(read().json);
    if (count === undefined) return undefined;
    return count === 0 ? "nothing found" : `${count} found`;
  }
  return undefined;
}
