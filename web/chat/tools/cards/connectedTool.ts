// The generic card of a tool the tables do not know, most often one of a server the user added:
// which server and action, the arguments it was called with and the gist of what came back.
import type { ToolCard } from "../../types";
import { fieldsOf, firstHttpUrl, safeLink, textOf, type ReadOutput } from "../toolOutput";
import { looksSecret } from "../secretArgs";
import { shortValue } from "./cardData";

const MAX_PAIRS = 6;
const MAX_FIELDS = 6;
const MAX_ITEMS = 3;
const MAX_LINES = 6;
const VALUE_MAX = 140;

const capitalised = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);

/** "acme_crm" → "Acme crm"; "find-deal" → "Find deal". */
export const humanise = (text: string): string => capitalised(text.replace(/[_-]+/g, " ").replace(/\s+/g, " ").trim());

/** The server of a "mcp__{server}__{tool}" name (spaces for the middle parts), else "Connected app"; and the action. */
export function serverAndAction(name: string, base: string): { server: string; action: string } {
  const parts = name.startsWith("mcp__") ? name.slice("mcp__".length).split("__") : [];
  const server = parts.length >= 2 ? humanise(parts.slice(0, -1).join(" ")) : "";
  return { server: server || "Connected app", action: humanise(base) || "Step" };
}

export type Reply =
  | { kind: "fields"; pairs: [string, string][] }
  | { kind: "items"; items: string[]; more: number }
  | { kind: "lines"; lines: string[]; more: number };

export interface ConnectedToolView {
  server: string;
  action: string;
  args: [string, string][];
  reply?: Reply;
  link?: string;
}

const pairsOf = (object: Record<string, unknown>, max: number): [string, string][] =>
  Object.entries(object)
    .filter(([key]) => !looksSecret(key))
    .slice(0, max)
    .map(([key, value]) => [humanise(key) || key, shortValue(value, VALUE_MAX)]);

function findLink(value: unknown, depth = 0): string | undefined {
  if (depth > 4) return undefined;
  if (typeof value === "string") return /^https:\/\//i.test(value) ? safeLink(value) : undefined;
  if (value === null || typeof value !== "object") return undefined;
  for (const child of Object.values(value as Record<string, unknown>).slice(0, 50)) {
    const link = findLink(child, depth + 1);
    if (link) return link;
  }
  return undefined;
}

function itemLine(item: unknown): string {
  const fields = fieldsOf(item);
  if (!fields) return shortValue(item, VALUE_MAX);
  const named = ["title", "name", "subject", "label", "id"].map((key) => textOf(fields[key])).find(Boolean);
  return shortValue(named ?? item, VALUE_MAX);
}

export function connectedTool(name: string, card: ToolCard, output: ReadOutput | undefined): ConnectedToolView {
  const view: ConnectedToolView = { ...serverAndAction(name, card.tool), args: pairsOf(card.args, MAX_PAIRS) };
  if (!output || output.text.trim() === "") return view;
  const json = output.json;
  const object = fieldsOf(json);
  const list = Array.isArray(json) ? json : object && Object.keys(object).length === 1 ? [Object.values(object)[0]].find(Array.isArray) : undefined;
  if (list) view.reply = { kind: "items", items: list.slice(0, MAX_ITEMS).map(itemLine), more: Math.max(0, list.length - MAX_ITEMS) };
  else if (object) view.reply = { kind: "fields", pairs: pairsOf(object, MAX_FIELDS) };
  else {
    const lines = output.lines.filter((line) => line.trim() !== "");
    view.reply = { kind: "lines", lines: lines.slice(0, MAX_LINES).map((line) => shortValue(line, VALUE_MAX)), more: Math.max(0, lines.length - MAX_LINES) };
  }
  const link = json !== undefined ? findLink(json) : safeLink(firstHttpUrl(output.text));
  if (link) view.link = link;
  return view;
}
