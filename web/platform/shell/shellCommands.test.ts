// The interface's list of shell commands (`ShellCommands` in ../types.ts) against the commands
// the desktop shell registers, read from its sources, so that neither side gains, loses or
// renames a command without the other.
import { readdirSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const repo = join(dirname(fileURLToPath(import.meta.url)), "../../..");

/** Commands only the phone builds of the shell answer. */
const PHONE_ONLY = ["launch_links"];

function cppFiles(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const path = join(dir, entry.name);
    if (entry.isDirectory()) return cppFiles(path);
    return entry.name.endsWith(".cpp") ? [path] : [];
  });
}

// A command is registered as its name followed by the description of its arguments, both
// string literals: `platform("window_set_title", "title: text", …)` or
// `{"read_debug_log_tail", "maxLines: …", …}`, wherever under src/ the table lives.
const REGISTRATION = /[({]\s*"([a-z][a-z0-9]*(?:_[a-z0-9]+)+)"\s*,\s*"/g;

function registeredCommands(): string[] {
  return cppFiles(join(repo, "src")).flatMap((file) =>
    [...readFileSync(file, "utf8").matchAll(REGISTRATION)].map((match) => match[1]),
  );
}

function typedCommands(): string[] {
  const source = readFileSync(join(repo, "web/platform/types.ts"), "utf8");
  const start = source.indexOf("export interface ShellCommands {");
  const body = source.slice(start, source.indexOf("\n}", start));
  return [...body.matchAll(/^ {2}([a-z][a-z0-9_]*):/gm)].map((match) => match[1]);
}

const sorted = (names: string[]) => [...names].sort();

describe("the shell's commands", () => {
  it("are the ones the interface names, apart from the phones' own", () => {
    const registered = registeredCommands();
    const typed = typedCommands();
    expect(registered.length).toBeGreaterThan(0);
    expect(typed).toEqual(expect.arrayContaining(PHONE_ONLY));
    expect(sorted(registered)).toEqual(sorted(typed.filter((name) => !PHONE_ONLY.includes(name))));
  });
});
