import { describe, expect, test } from "vitest";
import { decodeServerEvent, parseAuthor } from "./serverEvents";

describe("author validation", () => {
  test.each([
    ["a contact", { id: "u1", name: " Ada ", kind: "contact" }, { id: "u1", name: "Ada", kind: "contact" }],
    ["the owner", { id: "o", name: "Me", kind: "owner" }, { id: "o", name: "Me", kind: "owner" }],
    ["the agent", { id: "a", name: "Velto", kind: "agent" }, { id: "a", name: "Velto", kind: "agent" }],
    ["an unknown kind", { id: "u1", name: "Ada", kind: "admin" }, null],
    ["an empty id", { id: "", name: "Ada", kind: "contact" }, null],
    ["a numeric id", { id: 7, name: "Ada", kind: "contact" }, null],
    ["a blank name", { id: "u1", name: "   ", kind: "contact" }, null],
    ["no name", { id: "u1", kind: "contact" }, null],
    ["not an object", "Ada", null],
    ["nothing", undefined, null],
  ])("%s", (_name, input, expected) => {
    expect(parseAuthor(input)).toEqual(expected);
  });
});

describe("decoding server frames", () => {
  test.each([
    ["not JSON", "{type: chunk"],
    ["a JSON array", "[1,2]"],
    ["a JSON string", '"chunk"'],
    ["no type", '{"content":"x"}'],
    ["an unknown type", '{"type":"telepathy","content":"x"}'],
    ["received without an id", '{"type":"received"}'],
    ["a binary frame", new ArrayBuffer(4)],
  ])("ignores %s", (_name, frame) => {
    expect(decodeServerEvent(frame)).toBeNull();
  });

  test.each([
    ["success given wins over error", { success: true, error: "x" }, true],
    ["no success and no error means success", {}, true],
    ["an error without success means failure", { error: "boom" }, false],
    ["success false", { success: false }, false],
  ])("tool_result: %s", (_name, fields, success) => {
    expect(decodeServerEvent(JSON.stringify({ type: "tool_result", name: "vault", ...fields }))).toMatchObject({ success });
  });

  test("a usage-limit error carries its details; another error code does not", () => {
    const limited = decodeServerEvent(
      JSON.stringify({ type: "error", code: "spend_limit_reached", message: "Limit", limit: "daily_spend_usd", resets_at: "2026-12-16T00:00:00Z" }),
    );
    expect(limited).toEqual({
      type: "error",
      code: "spend_limit_reached",
      message: "Limit",
      limit: { code: "spend_limit_reached", limit: "daily_spend_usd", resetsAt: "2026-12-16T00:00:00Z" },
    });
    const plain = decodeServerEvent(JSON.stringify({ type: "error", code: "TOOL_FAILED", message: "No", limit: "x", resets_at: 5 }));
    expect(plain).toMatchObject({ limit: null });
    const bare = decodeServerEvent(JSON.stringify({ type: "error", code: "spend_limit_reached", message: "Limit" }));
    expect(bare).toMatchObject({ limit: { code: "spend_limit_reached", limit: null, resetsAt: null } });
  });

  test.each([
    ["done", "done"],
    ["failed", "failed"],
    ["cancelled", "cancelled"],
    ["thinking", "running"],
    [undefined, "running"],
  ])("subagent phase %s is status %s", (phase, status) => {
    expect(decodeServerEvent(JSON.stringify({ type: "subagent", child_id: "c1", phase }))).toMatchObject({ status });
  });

  test("a done event keeps only counts that are numbers", () => {
    const done = decodeServerEvent(
      JSON.stringify({ type: "done", model: "m", input_tokens: 10, output_tokens: "12", cached_input_tokens: null, history_used: 40 }),
    );
    expect(done).toEqual({
      type: "done",
      stop: undefined,
      fullResponse: undefined,
      sources: undefined,
      model: "m",
      inputTokens: 10,
      cachedInputTokens: undefined,
      outputTokens: undefined,
      historyUsed: 40,
    });
  });
});
