import { expect, test } from "vitest";
import type { SubagentEntry, ToolEntry } from "../types";
import { toolLabel } from "./toolLabel";

const entry = (name: string, status: ToolEntry["status"], more: Partial<ToolEntry> = {}): ToolEntry => ({ id: "t", name, status, ...more });
const sub = (status: SubagentEntry["status"], role = "researcher"): SubagentEntry => ({ childId: `c-${Math.random()}`, role, status });

test.each<[string, ToolEntry, string]>([
  ["a known tool while running", entry("calendar_read", "running"), "Reading calendar"],
  ["a stopped call reads as it ran", entry("calendar_read", "stopped"), "Reading calendar · Stopped"],
  ["a done call with its summary", entry("web_search", "done", { summary: "3 found" }), "Searched the web · 3 found"],
  ["a failed call with the cleaned reason", entry("gmail_write", "error", { summary: "timeout" }), "Could not send email · timeout"],
  ["a running call ignores a summary", entry("recall", "running", { summary: "old" }), "Searching memories"],
  ["the base name after a server prefix", entry("veltor_vault__vault", "done"), "Looked through your files"],
  ["an action with its own words", entry("vault", "running", { action: "fetch_content" }), "Opening the file"],
  ["an action without its own words falls back to the tool", entry("vault", "done", { action: "search_everything" }), "Looked through your files"],
  ["a tool of a server the user added", entry("mcp__acme_crm__find_deal", "running"), "Using a connected server"],
  ["the same, failed", entry("mcp__acme_crm__find_deal", "error"), "Could not reach the connected server"],
  ["an unknown tool while running", entry("mystery", "running"), "Working"],
  ["an unknown tool done", entry("mystery", "done"), "Did a step"],
  ["an unknown tool failed", entry("mystery", "error"), "A step failed"],
  ["labels from the arguments win", entry("github_commit_files", "done", { labels: { done: "Committed 2 files to site" } }), "Committed 2 files to site"],
  ["a stopped call uses its running label", entry("x", "stopped", { labels: { running: "Committing 2 files" } }), "Committing 2 files · Stopped"],
  [
    "subagents at work, one role",
    entry("spawn_subagents", "running", { subagents: [sub("running"), sub("running"), sub("done")] }),
    "2 researchers working",
  ],
  ["subagents heard from, mixed roles", entry("spawn_subagents", "done", { subagents: [sub("done"), sub("failed", "writer")] }), "Heard back from 1 helper"],
  ["subagents that all stopped", entry("spawn_subagents", "done", { subagents: [sub("cancelled"), sub("failed")] }), "2 researchers stopped"],
  ["subagents when the call failed", entry("spawn_subagents", "error", { subagents: [sub("done")] }), "Could not run the work it sent out"],
  ["no subagents yet", entry("spawn_subagents", "running"), "Sending the work out"],
])("%s", (_case, tool, label) => {
  expect(toolLabel(tool)).toBe(label);
});

test.each<[string, ToolEntry, string]>([
  ["a job tried out while onboarding", entry("workflow_run", "running", { action: "start" }), "Trying it out"],
  ["the try-out done", entry("veltor_vault__workflow_run", "done", { summary: "ok" }), "Tried it out · ok"],
  ["the try-out failed", entry("workflow_run", "error"), "Could not try it out"],
  ["the try-out stopped", entry("workflow_run", "stopped"), "Trying it out · Stopped"],
  ["other calls read as always", entry("calendar_read", "running"), "Reading calendar"],
])("onboarding: %s", (_case, tool, label) => {
  expect(toolLabel(tool, { onboarding: true })).toBe(label);
});
