// Slash commands: which of the service's commands the composer offers, which ones the typed
// text matches, and what Enter does with the chosen one.

export interface SlashCommand {
  name: string;
  description: string;
  argHint?: string;
}

export const ALLOWED_COMMANDS: ReadonlySet<string> = new Set([
  "compact",
  "copy",
  "export",
  "facts",
  "fork",
  "memory",
  "model",
  "retry",
  "task",
  "workflows",
]);

/** Reads the `commands` of the service's reply, keeping only well-formed entries the composer knows. */
export function parseCommands(body: unknown): SlashCommand[] {
  const list = (body as { commands?: unknown } | null)?.commands;
  if (!Array.isArray(list)) return [];
  const commands: SlashCommand[] = [];
  for (const entry of list) {
    if (!entry || typeof entry !== "object") continue;
    const { name, description, arg_hint: argHint } = entry as Record<string, unknown>;
    if (typeof name !== "string" || name === "" || typeof description !== "string") continue;
    if (!ALLOWED_COMMANDS.has(name)) continue;
    commands.push(typeof argHint === "string" && argHint !== "" ? { name, description, argHint } : { name, description });
  }
  return commands;
}

/** The commands the input names: by prefix before the first space, exactly (and taking an argument) after it. */
export function matchCommands(input: string, commands: readonly SlashCommand[]): SlashCommand[] {
  if (!input.startsWith("/")) return [];
  const rest = input.slice(1);
  const space = rest.indexOf(" ");
  if (space < 0) {
    const prefix = rest.toLowerCase();
    return commands.filter((command) => command.name.startsWith(prefix));
  }
  const word = rest.slice(0, space).toLowerCase();
  return commands.filter((command) => command.name === word && command.argHint !== undefined);
}

/** The known command the submitted input starts with, if any. */
export function typedCommand(input: string, commands: readonly SlashCommand[]): SlashCommand | null {
  const trimmed = input.trim();
  if (!trimmed.startsWith("/")) return null;
  const word = trimmed.slice(1).split(/\s/, 1)[0].toLowerCase();
  return commands.find((command) => command.name === word) ?? null;
}

export type CommandStep =
  /** The command needs an argument first: the input becomes "/{name} " and waits. */
  | { kind: "askArgument"; input: string }
  | { kind: "run"; name: string; argument: string };

export function commandStep(input: string, command: SlashCommand): CommandStep {
  const lead = `/${command.name} `;
  const argument = input.toLowerCase().startsWith(lead) ? input.slice(lead.length).trim() : "";
  if (command.argHint !== undefined && argument === "" && !input.toLowerCase().startsWith(lead)) {
    return { kind: "askArgument", input: lead };
  }
  return { kind: "run", name: command.name, argument };
}

/** The highlighted row after Down (+1) or Up (-1), wrapping round. */
export function cycleIndex(index: number, step: 1 | -1, length: number): number {
  if (length === 0) return 0;
  return (index + step + length) % length;
}

/** Opens below the composer when there is not room for the menu above it. */
export const MENU_BELOW_THRESHOLD_PX = 300;
