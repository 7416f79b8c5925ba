// The arguments of a tool call waiting for approval, as a list the user can read: anything that
// looks like a secret is left out, and long values are cut.
import { looksSecret } from "../../tools/secretArgs";

export const ARG_VALUE_MAX = 200;

export interface ShownArg {
  name: string;
  value: string;
}

function valueText(value: unknown): string {
  if (typeof value === "string") return value;
  try {
    return JSON.stringify(value) ?? String(value);
  } catch {
    return String(value);
  }
}

export function shownArgs(args: Record<string, unknown>): ShownArg[] {
  return Object.entries(args)
    .filter(([name]) => !looksSecret(name))
    .map(([name, value]) => {
      const text = valueText(value);
      return { name, value: text.length > ARG_VALUE_MAX ? `${text.slice(0, ARG_VALUE_MAX)}…` : text };
    });
}
