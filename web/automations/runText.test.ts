import { describe, expect, test } from "vitest";
import { emptyTrace, foldStepOutput } from "./liveTrace";
import { costText, durationText, groupParallelSteps, tokensText } from "./runText";
import type { StepRun } from "./types";

describe("run numbers in words", () => {
  test.each([
    [0, "0ms"],
    [999, "999ms"],
    [1000, "1.0s"],
    [9_940, "9.9s"],
    [12_300, "12s"],
    [59_999, "59s"],
    [60_000, "1m 0s"],
    [3_599_000, "59m 59s"],
    [3_660_000, "1h 1m"],
    [90_000_000, "1d 1h"],
  ])("duration %i ms", (ms, text) => expect(durationText(ms)).toBe(text));

  test.each([
    [undefined, ""],
    [0, ""],
    [-1, ""],
    [0.01234, "~$0.0123"],
    [0.1, "~$0.10"],
    [12.345, "~$12.35"],
  ])("cost %s", (usd, text) => expect(costText(usd)).toBe(text));

  test.each([
    [{ total_input_tokens: 500, total_cached_input_tokens: 100, total_output_tokens: 100 }, "500 tokens"],
    [{ total_input_tokens: 1100, total_cached_input_tokens: 100, total_output_tokens: 0 }, "1.0K tokens"],
    [{ total_input_tokens: 2_000_000, total_output_tokens: 500_000 }, "2.5M tokens"],
    [{ total_input_tokens: 100, total_cached_input_tokens: 100 }, ""],
    [{}, ""],
  ])("tokens %j", (run, text) => expect(tokensText(run)).toBe(text));
});

describe("parallel steps", () => {
  const s = (id: string, started?: string, ended?: string, status: StepRun["status"] = "success"): StepRun => ({
    id, run_id: "r", step_id: id, iteration: 0, status, attempt: 1, max_attempts: 1,
    started_at: started && `2026-01-01T00:00:${started}Z`, ended_at: ended && `2026-01-01T00:00:${ended}Z`,
  });
  const ids = (groups: StepRun[][]) => groups.map((group) => group.map((step) => step.id));
  test.each([
    { name: "one after another", steps: [s("a", "01", "02"), s("b", "02", "03")], groups: [["a"], ["b"]] },
    { name: "overlapping", steps: [s("a", "01", "05"), s("b", "02", "03"), s("c", "04", "06"), s("d", "07", "08")], groups: [["a", "b", "c"], ["d"]] },
    { name: "an active step never ends", steps: [s("a", "01", undefined, "running"), s("b", "09", "10")], groups: [["a", "b"]] },
    { name: "no start time stands alone", steps: [s("a", "01", "05"), s("b"), s("c", "02", "03")], groups: [["a"], ["b"], ["c"]] },
  ])("$name", ({ steps, groups }) => expect(ids(groupParallelSteps(steps))).toEqual(groups));
});

describe("live trace", () => {
  const fold = (payloads: Record<string, unknown>[]) => payloads.reduce(foldStepOutput, emptyTrace());

  test("text and thinking extend their own last segment, tools sit between", () => {
    const trace = fold([
      { thinking: "Look" },
      { thinking: "ing." },
      { tool: { name: "search_notes", phase: "started", call_id: "c1", arguments: { query: "invoices", folder: "Q3" } } },
      { tool: { name: "_thinking", phase: "started", arguments: { delta: " Found." } } },
      { tool: { name: "search_notes", phase: "completed", call_id: "c1", ok: false, output: "denied" } },
      { text: "Done" },
      { text: "." },
    ]);
    expect(trace.thinking).toBe("Looking. Found.");
    expect(trace.text).toBe("Done.");
    expect(trace.segments).toEqual([
      { kind: "thinking", text: "Looking." },
      { kind: "tool", key: "c1" },
      { kind: "thinking", text: " Found." },
      { kind: "text", text: "Done." },
    ]);
    expect(trace.tools).toMatchObject([{ name: "search_notes", status: "error", detail: "invoices · Q3", output: "denied" }]);
  });

  test.each([
    { name: "code tool", event: { tool_event: "tool.started", data: { tool_name: "execute_code", call_id: "x", arguments: { path: "a" } } }, detail: "python snippet" },
    { name: "code-like detail dropped", event: { tool_event: "tool.started", data: { name: "run", call_id: "x", arguments: { query: "# compute" } } }, detail: undefined },
    { name: "long text with a comment dropped", event: { tool: { name: "q", phase: "started", arguments: { q: "x".repeat(80) + " # y" } } }, detail: undefined },
    { name: "plain detail kept", event: { tool: { name: "q", phase: "started", arguments: { pattern: "*.pdf" } } }, detail: "*.pdf" },
  ])("tool detail: $name", ({ event, detail }) => {
    expect(fold([event]).tools[0]?.detail).toBe(detail);
  });

  test("completions match by call id, else the last running tool of that name", () => {
    const trace = fold([
      { tool_event: "tool.started", data: { tool_name: "fetch", call_id: "a" } },
      { tool_event: "tool.started", data: { tool_name: "fetch", call_id: "b" } },
      { tool_event: "tool.completed", data: { tool_name: "fetch", call_id: "a", success: false } },
      { tool: { name: "read", phase: "started" } },
      { tool: { name: "read", phase: "started" } },
      { tool: { name: "read", phase: "completed" } },
    ]);
    expect(trace.tools.map((tool) => tool.status)).toEqual(["error", "running", "running", "done"]);
  });

  test.each([
    { payload: { event: "reasoning.delta", label: "Planning" }, thinking: "Planning", text: "" },
    { payload: { event: "narration.delta", label: "Reading" }, thinking: "Reading", text: "" },
    { payload: { event: "assistant.delta", label: "Hi" }, thinking: "", text: "Hi" },
    { payload: { event: "assistant.delta", data: { delta: "Yo" } }, thinking: "", text: "Yo" },
    { payload: { event: "tool.progress", data: { delta: "50%" } }, thinking: "50%", text: "" },
    { payload: { event: "unknown" }, thinking: "", text: "" },
  ])("event $payload.event", ({ payload, thinking, text }) => {
    const trace = fold([payload]);
    expect([trace.thinking, trace.text]).toEqual([thinking, text]);
  });
});
