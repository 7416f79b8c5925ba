import { describe, expect, test } from "vitest";
import type { ChatMessage, SubagentUpdate, ToolCall, ToolEntry, ToolResult } from "../types";
import {
  applyTranscriptEvent,
  emptyTranscriptState,
  SUBAGENT_TEXT_LIMIT,
  type TranscriptEvent,
  type TranscriptState,
} from "./transcriptReducer";

const NOW = 50_000;

// Event builders. Ids are explicit where a test reads them back.
const start: TranscriptEvent = { type: "messageStart" };
const delta = (content: string, id = "reply"): TranscriptEvent => ({ type: "delta", content, id, now: NOW });
const thinking = (content: string): TranscriptEvent => ({ type: "reasoningDelta", content });
const call = (id: string, name: string, more: Partial<ToolCall> = {}, messageId = `step-${id}`): TranscriptEvent => ({
  type: "toolCall",
  call: { name, args: {}, ...more },
  id,
  messageId,
  now: NOW,
});
const result = (name: string, more: Partial<ToolResult> = {}): TranscriptEvent => ({
  type: "toolResult",
  result: { name, success: true, ...more },
});
const complete = (id = "leftover"): TranscriptEvent => ({ type: "turnComplete", id, now: NOW });
const user = (id: string, content = "Hi"): ChatMessage => ({ id, role: "user", content, createdAt: 1 });
const reply = (id: string, content: string, more: Partial<ChatMessage> = {}): ChatMessage => ({
  id,
  role: "assistant",
  content,
  createdAt: 1,
  ...more,
});
const running = (id: string, name: string, more: Partial<ToolEntry> = {}): ToolEntry => ({ id, name, status: "running", ...more });

function play(events: TranscriptEvent[], messages: ChatMessage[] = [user("u")]): TranscriptState {
  return events.reduce(applyTranscriptEvent, emptyTranscriptState(messages));
}

/** The part of each message a case reads: id, content, reasoning and its tools as "id name status batch". */
function outline(state: TranscriptState) {
  return state.messages.map((message) => {
    const shape: Record<string, unknown> = { id: message.id, content: message.content };
    if (message.reasoning !== undefined) shape.reasoning = message.reasoning;
    if (message.tools) shape.tools = message.tools.map((t) => `${t.id} ${t.name} ${t.status} ${t.batch ?? "-"}`);
    if (message.asks) shape.asks = message.asks.length;
    if (message.connects) shape.connects = message.connects.map((c) => c.account);
    return shape;
  });
}

const U = { id: "u", content: "Hi" };

describe("streaming text and reasoning", () => {
  test.each<[string, TranscriptEvent[], object[]]>([
    ["deltas grow one reply", [start, delta("Hel", "a"), delta("lo", "b"), { type: "messageEnd" }], [U, { id: "a", content: "Hello" }]],
    [
      "reasoning before any text is attached to the first reply",
      [thinking("Let me "), thinking("think. "), start, delta("Sure", "a"), delta("!", "b")],
      [U, { id: "a", content: "Sure!", reasoning: "Let me think." }],
    ],
    [
      "reasoning arriving after the text started moves onto the reply that has none",
      [start, delta("Sure", "a"), thinking("On second thought"), delta(" thing", "b")],
      [U, { id: "a", content: "Sure thing", reasoning: "On second thought" }],
    ],
    [
      "reasoning that repeats the tail of the text is dropped",
      [start, delta("The answer is 42."), thinking("  is 42. "), complete()],
      [U, { id: "reply", content: "The answer is 42." }],
    ],
    [
      "two streams around a chunk reset leave only the second",
      [start, delta("first draft", "a"), start, delta("final ", "b"), delta("answer", "c")],
      [U, { id: "a", content: "final answer" }],
    ],
    ["a self-started message is never extended", [{ type: "driverStart", reason: "x", id: "d", now: NOW }, start, delta("ok", "a")], [
      U,
      { id: "d", content: "Picked this up on my own — x" },
      { id: "a", content: "ok" },
    ]],
  ])("%s", (_case, events, expected) => {
    expect(outline(play(events))).toEqual(expected);
  });

  test("live reasoning shows the whole pending reasoning until it is placed", () => {
    const thought = play([thinking("Checking the "), thinking("calendar")]);
    expect(thought.liveReasoning).toBe("Checking the calendar");
    expect(thought.messages).toHaveLength(1);
    const placed = applyTranscriptEvent(thought, delta("Done"));
    expect([placed.pendingReasoning, placed.liveReasoning]).toEqual(["", ""]);
  });

  test("a delta replaces only the last message and leaves the earlier state untouched", () => {
    const history = [user("u1"), reply("r1", "Earlier"), user("u2")];
    const before = play([start, delta("Hello")], history);
    const after = applyTranscriptEvent(before, delta(" there"));
    expect(before.messages[3].content).toBe("Hello");
    expect(after.messages[3].content).toBe("Hello there");
    after.messages.slice(0, 3).forEach((message, i) => expect(message).toBe(history[i]));
    expect(applyTranscriptEvent(after, delta(""))).toBe(after);
    expect(applyTranscriptEvent(after, { type: "turnFailed" })).toBe(after);
  });

  test("the final text is what streamed since the last message start, whatever the interleaving", () => {
    // A small deterministic generator keeps failures reproducible.
    let seed = 7;
    const random = () => ((seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31);
    const pieces = ["a", "bc", " ", "déf", "\n", "ghij", "✓"];
    for (let round = 0; round < 200; round += 1) {
      const events: TranscriptEvent[] = [start];
      let expected = "";
      const length = 1 + Math.floor(random() * 40);
      for (let i = 0; i < length; i += 1) {
        const roll = random();
        if (roll < 0.1) {
          events.push(start);
          expected = "";
        } else if (roll < 0.2) {
          events.push(thinking(`thought ${i}`));
        } else {
          const piece = pieces[Math.floor(random() * pieces.length)];
          events.push(delta(piece, `m${i}`));
          expected += piece;
        }
      }
      const piece = pieces[Math.floor(random() * pieces.length)];
      events.push(delta(piece, "last"));
      expected += piece;
      const messages = play(events).messages;
      expect(messages).toHaveLength(2);
      expect(messages[1].content).toBe(expected);
    }
  });
});

describe("tool calls", () => {
  test.each<[string, TranscriptEvent[], object[], ChatMessage[]?]>([
    [
      "three calls before any result share a batch; a call after a result starts the next",
      [call("t1", "vault"), call("t2", "recall"), call("t3", "web_search"), result("vault"), call("t4", "vault"), result("recall"), result("web_search"), call("t5", "vault")],
      [U, { id: "step-t1", content: "", tools: ["t1 vault done 0", "t2 recall done 0", "t3 web_search done 0", "t4 vault running 1", "t5 vault running 2"] }],
    ],
    [
      "a call after plain text keeps the text as its own message",
      [thinking("plan"), start, delta("Let me check.", "text"), call("t1", "vault")],
      [U, { id: "text", content: "Let me check.", reasoning: "plan" }, { id: "step-t1", content: "", tools: ["t1 vault running 0"] }],
    ],
    [
      "a call after an empty reply replaces it and takes its reasoning",
      [call("t1", "vault")],
      [U, { id: "step-t1", content: "", reasoning: "Thinking it over", tools: ["t1 vault running 0"] }],
      [user("u"), reply("empty", "  ", { reasoning: "Thinking it over" })],
    ],
    [
      "the step's reasoning is the pending reasoning, else the call's own; joined calls join it",
      [thinking(" first "), call("t1", "vault", { reasoning: "ignored" }), call("t2", "recall", { reasoning: " second " }), call("t3", "recall", { reasoning: "  " })],
      [U, { id: "step-t1", content: "", reasoning: "first\n\nsecond", tools: ["t1 vault running 0", "t2 recall running 0", "t3 recall running 0"] }],
    ],
    [
      "names are normalised",
      [call("t1", " mcp_veltor_vault_workflow_draft ")],
      [U, { id: "step-t1", content: "", tools: ["t1 veltor_vault__workflow_draft running 0"] }],
    ],
    [
      "a question gets its own message and the next call does not join it",
      [
        call("t1", "ask_user", { args: { questions: [{ question: "Which?", options: [{ label: "A" }, { label: "B" }] }] } }),
        call("t2", "vault"),
      ],
      [U, { id: "step-t1", content: "", tools: ["t1 ask_user running 0"], asks: 1 }, { id: "step-t2", content: "", tools: ["t2 vault running 0"] }],
    ],
    [
      "an account request gets its own message; invalid arguments give none and the call joins",
      [call("t1", "vault"), call("t2", "connect_account", { args: { account: "  " } }), call("t3", "connect_account", { args: { account: " github " } })],
      [
        U,
        { id: "step-t1", content: "", tools: ["t1 vault running 0", "t2 connect_account running 0"] },
        { id: "step-t3", content: "", tools: ["t3 connect_account running 0"], connects: ["github"] },
      ],
    ],
    [
      "a user message ends the previous turn's tool message",
      [call("t2", "vault")],
      [
        { id: "old", content: "", tools: ["t1 vault done -"] },
        U,
        { id: "step-t2", content: "", tools: ["t2 vault running 0"] },
      ],
      [reply("old", "", { tools: [{ id: "t1", name: "vault", status: "done" }] }), user("u")],
    ],
  ])("%s", (_case, events, expected, messages) => {
    expect(outline(play(events, messages))).toEqual(expected);
  });

  test("a call keeps its call id, detail (its own, else from its arguments) and text action", () => {
    const state = play([
      call("t1", "workflow", { callId: "c1", detail: "Weekly report", args: { action: "create", query: "ignored" } }),
      call("t2", "workflow", { args: { action: 3 } }),
      call("t3", "recall", { detail: " ", args: { query: " invoices from May " } }),
    ]);
    expect(state.messages[1].tools).toEqual([
      { id: "t1", name: "workflow", callId: "c1", batch: 0, status: "running", detail: "Weekly report", action: "create" },
      { id: "t2", name: "workflow", batch: 0, status: "running" },
      {
        id: "t3",
        name: "recall",
        batch: 0,
        status: "running",
        detail: "invoices from May",
        card: { kind: "memory.recall", tool: "recall", args: { query: " invoices from May " } },
        labels: {
          running: 'Searching memories for "invoices from May"',
          done: 'Searched memories for "invoices from May"',
          error: 'Could not search memories for "invoices from May"',
        },
        preview: { kind: "search", query: "invoices from May" },
      },
    ]);
  });

  test("progress and run updates find their entry from the end, across earlier turns", () => {
    const earlier = [
      reply("old", "", { tools: [running("o1", "workflow_run", { callId: "c0", runId: "run-0", run: { label: "Kept" } })] }),
      user("u"),
    ];
    const state = play(
      [
        call("t1", "vault"),
        call("t2", "vault"),
        { type: "toolProgress", name: "vault", detail: "Reading notes.md" },
        { type: "toolProgress", name: "nothing_runs_by_this_name", detail: "x" },
        { type: "toolRun", callId: "c0", runId: "run-new", runLabel: "New label" },
        { type: "toolRun", callId: "missing", runId: "run-x" },
      ],
      earlier,
    );
    const [t1, t2] = state.messages[2].tools!;
    expect([t1.detail, t2.detail]).toEqual([undefined, "Reading notes.md"]);
    expect(state.messages[0].tools![0]).toMatchObject({ runId: "run-0", run: { label: "Kept" } });

    const fresh = play([call("t3", "workflow_run", { callId: "c3" }), { type: "toolRun", callId: "c3", runId: "run-3", runLabel: "Nightly" }]);
    expect(fresh.messages[1].tools![0]).toMatchObject({ runId: "run-3", run: { label: "Nightly" } });
  });
});

describe("tool results", () => {
  test("the target is the running entry with the call id, else the latest running entry with the name", () => {
    const state = play([
      call("t1", "vault", { callId: "c1" }),
      call("t2", "vault", { callId: "c2" }),
      call("t3", "vault"),
      result("vault", { callId: "c1", itemId: "item-1", taskId: "task-1" }),
      result("mcp_veltor_vault_x"),
      result("vault", { callId: "unknown" }),
      result("vault", { success: false, reason: "MCP tool 'vault' request failed: Mcp error: -32000: timeout" }),
    ]);
    expect(state.messages[1].tools).toEqual([
      { id: "t1", name: "vault", callId: "c1", batch: 0, status: "done", artifactItemId: "item-1", taskId: "task-1" },
      { id: "t2", name: "vault", callId: "c2", batch: 0, status: "error", summary: "timeout" },
      { id: "t3", name: "vault", batch: 0, status: "done" },
    ]);
  });

  test("a result merges run information, ids and keeps an earlier summary when it has no reason", () => {
    const messages = [
      user("u"),
      reply("m", "", { tools: [running("t1", "workflow_run", { callId: "c1", summary: "earlier", run: { label: "Nightly", state: "working" } })] }),
    ];
    const state = play(
      [result("workflow_run", { callId: "c1", success: false, runId: "run-1", runState: "failed", runFiles: ["log.txt", " "], openedItemId: "item-9" })],
      messages,
    );
    expect(state.messages[1].tools![0]).toEqual({
      id: "t1",
      name: "workflow_run",
      callId: "c1",
      status: "error",
      summary: "earlier",
      runId: "run-1",
      openedItemId: "item-9",
      run: { label: "Nightly", state: "failed", files: ["log.txt"] },
    });
  });

  test("a result gives the call's card the start of its output, and on failure the reason", () => {
    const state = play([
      call("t1", "web_search", { callId: "c1", args: { query: "flights" } }),
      call("t2", "mcp__acme__find", { callId: "c2" }),
      result("web_search", { callId: "c1", output: "x".repeat(25_000) }),
      result("mcp__acme__find", { callId: "c2", success: false, output: { partial: true }, reason: "MCP tool 'find' request failed: quota" }),
    ]);
    const [search, find] = state.messages[1].tools!;
    expect(search.card).toEqual({ kind: "web.search", tool: "web_search", args: { query: "flights" }, output: "x".repeat(20_000) });
    expect(find.card).toEqual({ kind: "connected.tool", tool: "find", args: {}, output: '{"partial":true}', error: "quota" });
  });

  test("a result with no target changes no message but still closes the batch", () => {
    const before = play([call("t1", "vault")]);
    const after = applyTranscriptEvent(before, result("recall"));
    expect(after.messages).toBe(before.messages);
    expect(after.resultSeen).toBe(true);
  });

  test("a failed question call takes its questions back; a failure without a call id does not", () => {
    const ask = { questions: [{ question: "Which?", options: [{ label: "A" }, { label: "B" }] }] };
    const asked = play([call("t1", "ask_user", { callId: "c1", args: ask }), call("t2", "ask_user", { callId: "c2", args: ask })]);
    expect(asked.messages.map((m) => m.asks?.length)).toEqual([undefined, 1, 1]);
    const withoutId = applyTranscriptEvent(asked, result("ask_user", { success: false }));
    expect(withoutId.messages.map((m) => m.asks?.length)).toEqual([undefined, 1, 1]);
    const failed = applyTranscriptEvent(asked, result("ask_user", { callId: "c1", success: false, reason: "cancelled" }));
    expect(failed.messages.map((m) => m.asks?.length)).toEqual([undefined, undefined, 1]);
    expect(failed.messages[1].tools![0]).toMatchObject({ status: "error", summary: "cancelled" });
  });
});

describe("the end of a turn", () => {
  const earlierRunning = [reply("old", "", { tools: [running("o1", "vault")] }), user("u")];

  test.each<[string, TranscriptEvent[], string]>([
    ["a turn the user stopped", [{ type: "stopping" }, complete()], "stopped"],
    ["a turn that completed without a stop", [complete()], "error"],
    ["a turn that failed, even after a stop", [{ type: "stopping" }, { type: "turnFailed" }], "error"],
  ])("%s leaves its running calls %s, across the whole transcript", (_case, events, status) => {
    const state = play([call("t1", "vault"), call("t2", "recall"), result("vault"), ...events], earlierRunning);
    expect(outline(state)).toEqual([
      { id: "old", content: "", tools: [`o1 vault ${status} -`] },
      U,
      { id: "step-t1", content: "", tools: ["t1 vault done 0", `t2 recall ${status} 0`] },
    ]);
    expect(state.stopAcknowledged).toBe(false);
  });

  test("the stop mark belongs to one turn", () => {
    const state = play([{ type: "stopping" }, complete(), call("t1", "vault"), complete()]);
    expect(state.messages[1].tools![0].status).toBe("error");
  });

  test.each<[string, TranscriptEvent[], object[]]>([
    [
      "a plain reply without reasoning takes it",
      [start, delta("Answer", "a"), thinking("afterthought")],
      [U, { id: "a", content: "Answer", reasoning: "afterthought" }],
    ],
    [
      "a tool message without reasoning takes it",
      [call("t1", "vault"), thinking("after the call")],
      [U, { id: "step-t1", content: "", reasoning: "after the call", tools: ["t1 vault error 0"] }],
    ],
    [
      "a reply that has reasoning already leaves it to a message of its own",
      [thinking("first"), start, delta("Answer", "a"), thinking("second")],
      [U, { id: "a", content: "Answer", reasoning: "first" }, { id: "rest", content: "", reasoning: "second" }],
    ],
    ["a user message last leaves it to a message of its own", [thinking("only thought")], [U, { id: "rest", content: "", reasoning: "only thought" }]],
    [
      "reasoning the text went on to repeat is dropped",
      [thinking("first"), start, delta("Answer", "a"), thinking("Done."), delta(" Done.", "b")],
      [U, { id: "a", content: "Answer Done.", reasoning: "first" }],
    ],
  ])("leftover reasoning: %s", (_case, events, expected) => {
    const state = play([...events, complete("rest")]);
    expect(outline(state)).toEqual(expected);
    expect([state.pendingReasoning, state.liveReasoning]).toEqual(["", ""]);
  });

  test("a failed turn's reasoning does not land on the next reply", () => {
    const state = play([thinking("half a thought"), { type: "turnFailed" }, start, delta("Fresh")]);
    expect(outline(state)).toEqual([U, { id: "reply", content: "Fresh" }]);
  });

  const answer = (fullResponse: string): TranscriptEvent => ({ type: "turnAnswer", fullResponse, id: "answer", now: NOW });
  test.each<[string, TranscriptEvent[], object[]]>([
    ["a turn that streamed nothing shows its answer", [answer("All done.")], [U, { id: "answer", content: "All done." }]],
    [
      "a turn that only called tools shows its answer after them",
      [call("t1", "vault"), result("vault"), answer("Found it.")],
      [U, { id: "step-t1", content: "", tools: ["t1 vault done 0"] }, { id: "answer", content: "Found it." }],
    ],
    ["a streamed reply is not repeated", [start, delta("Streamed."), answer("Streamed.")], [U, { id: "reply", content: "Streamed." }]],
    ["a blank answer adds nothing", [answer("  ")], [U]],
  ])("%s", (_case, events, expected) => {
    expect(outline(play(events))).toEqual(expected);
  });

  test("an answer from an earlier turn does not count for this one", () => {
    const state = play([answer("New answer")], [user("u0"), reply("r0", "Old answer"), user("u")]);
    expect(state.messages.map((m) => m.content)).toEqual(["Hi", "Old answer", "Hi", "New answer"]);
  });

  test("sources, stop reason, timing and summary land on this turn's reply", () => {
    const earlier = [user("u0"), reply("r0", "Earlier reply")];
    const state = play(
      [
        start,
        delta("Here is a long reply about the plan."),
        call("t1", "vault"),
        { type: "recallSources", sources: ["item-1", 4, " ", "item-2"] },
        { type: "summary", summary: " The plan, short. ", replyHead: " Here is a long" },
        { type: "summary", summary: "Not matching", replyHead: "Earlier" },
        { type: "turnMeta", meta: { elapsedMs: 1500 }, now: 10_000 },
        { type: "turnMeta", meta: { model: "m" }, now: 99_999 },
        { type: "turnStopped", reason: "turn_budget" },
      ],
      [...earlier, user("u")],
    );
    expect(state.messages[1]).toBe(earlier[1]);
    expect(state.messages[3]).toMatchObject({
      content: "Here is a long reply about the plan.",
      sources: ["item-1", "item-2"],
      summary: "The plan, short.",
      createdAt: 8_500,
      durationMs: 1500,
    });
    expect(state.messages[3].stopped).toBeUndefined();
    expect(state.messages[4].stopped).toBe("turn_budget");
  });

  test("continuing after a reply stopped on a limit writes a reply of its own below it", () => {
    const stoppedTurn: TranscriptEvent[] = [start, delta("First half of the answer", "r1"), { type: "turnStopped", reason: "turn_budget" }, complete()];
    // "Continue working" adds no user message: the next turn streams right after the stopped reply.
    const state = play([...stoppedTurn, start, delta("Second ", "r2"), delta("half.", "r2")]);
    expect(outline(state)).toEqual([U, { id: "r1", content: "First half of the answer" }, { id: "r2", content: "Second half." }]);
    expect(state.messages[1].stopped).toBe("turn_budget");
    expect(state.messages[2].stopped).toBeUndefined();
  });

  test("end-of-turn facts with no reply of this turn change nothing", () => {
    const before = emptyTranscriptState([reply("r0", "Earlier"), user("u")]);
    for (const event of [
      { type: "recallSources", sources: ["item-1"] },
      { type: "summary", summary: "S", replyHead: "Earlier" },
      { type: "turnMeta", meta: { elapsedMs: 10 }, now: NOW },
      { type: "turnStopped", reason: "timed_out" },
    ] satisfies TranscriptEvent[]) {
      expect(applyTranscriptEvent(before, event)).toBe(before);
    }
  });
});

describe("self-started work", () => {
  const driverStart = (reason?: string): TranscriptEvent => ({ type: "driverStart", reason, id: "driver", now: NOW });

  test.each<[string | undefined, string]>([
    ["Your 9am meeting moved  \n", "Picked this up on my own — Your 9am meeting moved"],
    [undefined, "Picked this up on my own —"],
  ])("the opening message for the reason %j", (reason, content) => {
    const state = play([driverStart(reason)]);
    expect(state.messages[1]).toEqual({ id: "driver", role: "assistant", content, createdAt: NOW });
    expect(state.driverMessageId).toBe("driver");
  });

  test("work that is not kept goes with everything after it; kept work stays", () => {
    const events = [driverStart("Inbox"), start, delta("Drafted a reply.", "d1"), call("t1", "email"), thinking("hmm")];
    const dropped = play([...events, { type: "driverEnd", kept: false }]);
    expect(outline(dropped)).toEqual([U]);
    expect([dropped.driverMessageId, dropped.liveReasoning]).toEqual([null, ""]);

    const kept = play([...events, { type: "driverEnd", kept: true }]);
    expect(kept.messages.map((m) => m.id)).toEqual(["u", "driver", "d1", "step-t1"]);
    expect(kept.driverMessageId).toBeNull();
  });
});

describe("messages from elsewhere", () => {
  const owner = { id: "me", name: "Sam", kind: "owner" as const };
  const contact = { id: "c", name: "Ana", kind: "contact" as const };
  const live = (content: string, author: typeof owner | typeof contact | null, createdAt = 777, role = "user"): TranscriptEvent => ({
    type: "message",
    message: { id: `live-${createdAt}`, role, author, content, createdAt },
  });

  test("the owner's echo of the last user message gives it the author and time instead of a copy", () => {
    const state = play([live("  Hi ", owner)]);
    expect(state.messages).toEqual([{ id: "u", role: "user", content: "Hi", createdAt: 777, author: owner }]);
  });

  test.each<[string, TranscriptEvent, ChatMessage[], string[]]>([
    ["a contact's message is appended", live("Hi", contact), [user("u")], ["u", "live-777"]],
    ["the owner writing something else from another device is appended", live("Other", owner), [user("u")], ["u", "live-777"]],
    [
      "an echo is only for a last user message without an author",
      live("Hi", owner),
      [{ ...user("u"), author: owner }],
      ["u", "live-777"],
    ],
    ["a message already present by time and text is ignored", live("Earlier", contact, 1), [reply("r", "Earlier"), user("u")], ["r", "u"]],
    ["a role the transcript does not know is ignored", live("x", null, 5, "system"), [user("u")], ["u"]],
  ])("%s", (_case, event, messages, ids) => {
    expect(play([event], messages).messages.map((m) => m.id)).toEqual(ids);
  });

  test("the user's own message is appended once", () => {
    const sent: TranscriptEvent = { type: "userSent", message: user("u2", "Next") };
    const state = play([sent, sent]);
    expect(state.messages.map((m) => m.id)).toEqual(["u", "u2"]);
  });
});

describe("subagents", () => {
  const spawn = (id: string): TranscriptEvent => call(id, "spawn_subagents");
  const update = (childId: string, more: Partial<SubagentUpdate> = {}): TranscriptEvent => ({
    type: "subagent",
    update: { childId, status: "running", ...more },
  });
  const frame = (childId: string, value: unknown): TranscriptEvent => ({ type: "subagentFrame", childId, frame: value });
  const subagentsOf = (state: TranscriptState) => state.messages.flatMap((m) => m.tools ?? []).map((t) => t.subagents);

  test("updates add to the last spawn entry or merge by child id", () => {
    const state = play([
      spawn("s1"),
      result("spawn_subagents"),
      start,
      delta("Sending more work out.", "text"),
      spawn("s2"),
      update("a", { role: "researcher", task: "Find flights" }),
      update("b"),
      update("a", { status: "done", usage: { inputTokens: 100, outputTokens: 20, costUsd: 0.01 } }),
    ]);
    expect(subagentsOf(state)).toEqual([
      undefined,
      [
        { childId: "a", role: "researcher", task: "Find flights", status: "done", inputTokens: 100, outputTokens: 20, costUsd: 0.01 },
        { childId: "b", role: "subagent", status: "running" },
      ],
    ]);
  });

  test("frames stream a subagent's text, capped at the newest characters, and its current tool", () => {
    const long = "x".repeat(SUBAGENT_TEXT_LIMIT - 5);
    const state = play([
      spawn("s1"),
      update("a"),
      frame("a", { type: "chunk", content: long }),
      frame("a", { type: "chunk", content: "0123456789" }),
      frame("a", { type: "tool_call", name: "mcp_veltor_vault_recall" }),
    ]);
    const [subagent] = subagentsOf(state)[0]!;
    expect(subagent.liveText).toHaveLength(SUBAGENT_TEXT_LIMIT);
    expect(subagent.liveText!.endsWith("x0123456789")).toBe(true);
    expect(subagent.currentTool).toBe("veltor_vault__recall");

    const done = applyTranscriptEvent(state, frame("a", { type: "tool_result" }));
    expect(subagentsOf(done)[0]![0].currentTool).toBeUndefined();
  });

  test.each<[string, TranscriptEvent[]]>([
    ["an unknown child", [spawn("s1"), update("a"), frame("zzz", { type: "chunk", content: "hi" })]],
    ["a frame that is not an object", [spawn("s1"), update("a"), frame("a", "chunk")]],
    ["a frame of another type", [spawn("s1"), update("a"), frame("a", { type: "usage" })]],
    ["no spawn entry at all", [call("t1", "vault"), update("a"), frame("a", { type: "chunk", content: "hi" })]],
  ])("%s changes nothing", (_case, events) => {
    const before = play(events.slice(0, -1));
    expect(applyTranscriptEvent(before, events[events.length - 1])).toBe(before);
  });
});
