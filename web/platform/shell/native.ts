// The desktop shell's command channel. Inside the shell `window.__VELTO__` exists and every
// native command goes through `invokeNative`; in an ordinary browser there is no bridge and
// features that need one are hidden by their screens.
import type { ShellBridge, ShellCommand, ShellCommands } from "../types";

export const NOT_IN_SHELL = "This needs the Velto desktop app.";

function bridge(): ShellBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__VELTO__;
}

/** True exactly when the shell's bridge object is present (phone builds of the shell too). */
export function isDesktopShell(): boolean {
  return bridge() !== undefined;
}

type ArgsOf<C extends ShellCommand> = ShellCommands[C]["args"] extends void ? [] : [ShellCommands[C]["args"]];

/**
 * Calls a native command by name with its named arguments. Rejects with an Error whose message
 * is the shell's error text, so callers can hand it straight to `friendlyErrorMessage`.
 */
export async function invokeNative<C extends ShellCommand>(
  command: C,
  ...args: ArgsOf<C>
): Promise<ShellCommands[C]["result"]> {
  const shell = bridge();
  if (!shell) throw new Error(NOT_IN_SHELL);
  try {
    return (await shell.invoke(command, (args[0] ?? {}) as Record<string, unknown>)) as ShellCommands[C]["result"];
  } catch (error) {
    if (error instanceof Error) throw error;
    throw new Error(typeof error === "string" ? error : `${command} failed.`);
  }
}
