// Reading a card's data: its output (as `readOutput` gives it) and its arguments, through the
// card's field map. Every reader tolerates any shape and gives undefined or an empty list.
import type { ToolCard } from "../../types";
import { fieldsOf, readOutput, textOf, type Fields, type ReadOutput } from "../toolOutput";

export type { Fields };

/** The card's output read once. */
export const cardOutput = (card: ToolCard): ReadOutput => readOutput(card.output);

/** An argument by the card's field name (through its field map, else the same name). */
export function cardField(card: ToolCard, field: string): unknown {
  const argument = card.fields && Object.hasOwn(card.fields, field) ? card.fields[field] : field;
  return Object.hasOwn(card.args, argument) ? card.args[argument] : undefined;
}

/** The reply's payload: a `body` or `data` wrapper taken off. */
export function payload(json: unknown): unknown {
  let reply = json;
  for (const key of ["body", "data"]) {
    const inner = fieldsOf(reply)?.[key];
    if (inner !== undefined && inner !== null) reply = inner;
  }
  return reply;
}

/** The first list among `keys` of the payload (or the payload itself when it is a list), as objects. */
export function listOf(json: unknown, keys: readonly string[]): Fields[] {
  const reply = payload(json);
  const list = Array.isArray(reply) ? reply : keys.map((key) => fieldsOf(reply)?.[key]).find(Array.isArray);
  return (list ?? []).map(fieldsOf).filter((item): item is Fields => item !== undefined);
}

/** The first non-blank text among the fields named; numbers count as text. */
export function pick(item: Fields | undefined, ...keys: string[]): string | undefined {
  if (!item) return undefined;
  for (const key of keys) {
    const value = item[key];
    const text = typeof value === "number" && Number.isFinite(value) ? String(value) : textOf(value);
    if (text) return text;
  }
  return undefined;
}

/** Texts of a field that may hold one text or a list of them. */
export function textList(value: unknown): string[] {
  return (Array.isArray(value) ? value : [value]).map(textOf).filter((text): text is string => text !== undefined);
}

export const plural = (n: number, one: string, many: string) => (n === 1 ? one : many);

/** A value as one short line: text as it is, other values as JSON, cut to `max` characters. */
export function shortValue(value: unknown, max: number): string {
  let text: string;
  if (typeof value === "string") text = value;
  else {
    try {
      text = JSON.stringify(value) ?? String(value);
    } catch {
      text = String(value);
    }
  }
  text = text.replace(/\s+/g, " ").trim();
  return text.length > max ? `${text.slice(0, max - 1)}…` : text;
}
