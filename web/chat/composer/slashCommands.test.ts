import { describe, expect, it } from "vitest";
import { commandStep, cycleIndex, matchCommands, parseCommands, typedCommand, type SlashCommand } from "./slashCommands";

const reply = {
  commands: [
    { name: "compact", description: "Summarise older messages" },
    { name: "memory", description: "Remember something", arg_hint: "<fact>" },
    { name: "task", description: "Create a task", arg_hint: "<title>" },
    { name: "copy", description: "Copy the last reply", arg_hint: "" },
    { name: "deploy", description: "Not a composer command" },
    { name: "", description: "nameless" },
    { name: "fork" },
    { name: "export", description: 3 },
    "junk",
  ],
};
const commands = parseCommands(reply);

describe("parseCommands", () => {
  it("keeps only well-formed entries with an allowed name, with their argument hint when present", () => {
    expect(commands).toEqual<SlashCommand[]>([
      { name: "compact", description: "Summarise older messages" },
      { name: "memory", description: "Remember something", argHint: "<fact>" },
      { name: "task", description: "Create a task", argHint: "<title>" },
      { name: "copy", description: "Copy the last reply" },
    ]);
  });

  it.each([null, {}, { commands: "x" }, []])("gives no commands for %j", (body) => {
    expect(parseCommands(body)).toEqual([]);
  });
});

describe("matchCommands", () => {
  it.each<[string, string[]]>([
    ["/comp", ["compact"]],
    ["/COMP", ["compact"]],
    ["/", ["compact", "memory", "task", "copy"]],
    ["/c", ["compact", "copy"]],
    ["/memory buy milk", ["memory"]],
    ["/compact now", []],
    ["/xyz", []],
    ["compact", []],
    [" /comp", []],
  ])("%j matches %j", (input, names) => {
    expect(matchCommands(input, commands).map((command) => command.name)).toEqual(names);
  });
});

describe("commandStep", () => {
  const byName = (name: string) => commands.find((command) => command.name === name)!;

  it.each<[string, string, ReturnType<typeof commandStep>]>([
    ["/memory", "memory", { kind: "askArgument", input: "/memory " }],
    ["/mem", "memory", { kind: "askArgument", input: "/memory " }],
    ["/memory ", "memory", { kind: "run", name: "memory", argument: "" }],
    ["/memory  likes tea ", "memory", { kind: "run", name: "memory", argument: "likes tea" }],
    ["/comp", "compact", { kind: "run", name: "compact", argument: "" }],
    ["/compact", "compact", { kind: "run", name: "compact", argument: "" }],
  ])("%j with %s", (input, name, expected) => {
    expect(commandStep(input, byName(name))).toEqual(expected);
  });
});

describe("typedCommand", () => {
  it("finds the known command the input starts with, whatever the menu shows", () => {
    expect(typedCommand("/compact", commands)?.name).toBe("compact");
    expect(typedCommand("  /Task write report", commands)?.name).toBe("task");
    expect(typedCommand("/deploy", commands)).toBeNull();
    expect(typedCommand("/comp", commands)).toBeNull();
    expect(typedCommand("hello /compact", commands)).toBeNull();
  });
});

describe("cycleIndex", () => {
  it("wraps at both ends", () => {
    expect(cycleIndex(2, 1, 3)).toBe(0);
    expect(cycleIndex(0, -1, 3)).toBe(2);
    expect(cycleIndex(0, 1, 0)).toBe(0);
  });
});
