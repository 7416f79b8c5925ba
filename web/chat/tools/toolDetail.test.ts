import { expect, test } from "vitest";
import { toolDetail } from "./toolDetail";

test.each<[string, string, Record<string, unknown>, string | undefined, string | undefined]>([
  ["the event's own words come first", "vault", { query: "q" }, "  Reading notes.md ", "Reading notes.md"],
  ["blank event words fall back to the arguments", "vault", { query: " invoices " }, "  ", "invoices"],
  ["the first non-blank of the usual arguments", "execute_code", { query: " ", prompt: "", path: "/tmp/a.py", range: "A1" }, undefined, "/tmp/a.py"],
  ["a page the browser opens, without its scheme", "browser", { action: "navigate", url: "https://example.com/a" }, undefined, "example.com/a"],
  ["what the browser types, quoted", "mcp__remote__browser", { action: "type", text: "hello" }, undefined, '"hello"'],
  ["other browser steps have no line, whatever else they carry", "browser", { action: "click", query: "x" }, undefined, undefined],
  ["a drafted step's prompt", "veltor_vault__workflow_draft", { action: "generate_step", prompt: "Send the digest" }, undefined, "Send the digest"],
  ["drafted steps counted", "veltor_vault__workflow_draft", { action: "generate_steps", steps: ["a", " ", "b"] }, undefined, "2 steps"],
  ["one drafted step", "veltor_vault__workflow_draft", { action: "generate_steps", steps: ["a"] }, undefined, "1 step"],
  ["a draft's label", "veltor_vault__workflow_draft", { action: "set", spec: { label: "Weekly" } }, undefined, "Weekly"],
  ["nothing to say", "tasks", { action: "list" }, undefined, undefined],
  ["long lines are cut to 160", "recall", { query: "x".repeat(200) }, undefined, `${"x".repeat(159)}…`],
  ["a line of exactly 160 stays whole", "recall", { query: "y".repeat(160) }, undefined, "y".repeat(160)],
])("%s", (_case, name, args, detail, expected) => {
  expect(toolDetail(name, args, detail)).toBe(expected);
});
