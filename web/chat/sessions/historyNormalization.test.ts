import { describe, expect, test } from "vitest";
import { contentWithReferences } from "../messageContent";
import type { ChatMessage } from "../types";
import { attachSubagents, normalizeHistory } from "./historyNormalization";

const ITEMS_BLOCK =
  "[System: User attached vault items. Fetch each with the vault tool (action=fetch_content) before answering.\n" +
  "- item_id=01HAAA name=Trip plan.pdf kind=file\n" +
  "- item_id=01HBBB name=Packing list kind=note\n" +
  "Labeling may still be in progress; tags can be read later via the vault tool (action=search).]";

const owner = { id: "u1", name: "Ada", kind: "owner" };

// Each row: stored messages of thread "s1" (read from index 0) and what the transcript gets.
const rows: { name: string; stored: unknown[]; expected: ChatMessage[] }[] = [
  {
    name: "a user message that is only a system block listing two items: empty text, two attachments",
    stored: [{ role: "user", content: ITEMS_BLOCK, at: 10 }],
    expected: [
      {
        id: "hist-s1-0",
        role: "user",
        content: "",
        createdAt: 10,
        attachments: [
          { itemId: "01HAAA", name: "Trip plan.pdf", kind: "file" },
          { itemId: "01HBBB", name: "Packing list", kind: "note" },
        ],
      },
    ],
  },
  {
    name: "an assistant message with two segments and a final reply: the segments first",
    stored: [{ role: "assistant", content: "Done.", segments: ["Looking now.", "  ", "Found it."], at: 50 }],
    expected: [
      { id: "hist-s1-0-seg-0", role: "assistant", content: "Looking now.", createdAt: 0 },
      { id: "hist-s1-0-seg-1", role: "assistant", content: "Found it.", createdAt: 0 },
      { id: "hist-s1-0", role: "assistant", content: "Done.", createdAt: 50 },
    ],
  },
  {
    name: "tool statuses are trimmed and lower-cased; an unknown status drops the call",
    stored: [
      {
        role: "assistant",
        content: "",
        tools: [
          { name: "vault", status: "Done " },
          { name: "tasks", status: "queued" },
          { name: "  ", status: "done" },
          { name: "mail", status: "ERROR", reason: "  Mailbox is locked.  " },
          { name: "notes", status: "done", reason: "ignored on success" },
        ],
      },
    ],
    expected: [
      {
        id: "hist-s1-0",
        role: "assistant",
        content: "",
        createdAt: 0,
        tools: [
          { id: "hist-tool-s1-0-0", name: "vault", status: "done" },
          { id: "hist-tool-s1-0-3", name: "mail", status: "error", summary: "Mailbox is locked." },
          { id: "hist-tool-s1-0-4", name: "notes", status: "done" },
        ],
      },
    ],
  },
  {
    name: "a tool call keeps its item, task, run and action fields when they are not blank",
    stored: [
      {
        role: "assistant",
        content: "Started it.",
        tools: [
          {
            name: "workflows",
            status: "running",
            artifact_item_id: "01HCCC",
            task_id: " ",
            run_id: "r9",
            action: "run",
            detail: "Weekly report",
            run_state: "working",
            run_label: "Weekly report",
            run_files: ["a.csv", ""],
          },
        ],
      },
    ],
    expected: [
      {
        id: "hist-s1-0",
        role: "assistant",
        content: "Started it.",
        createdAt: 0,
        tools: [
          {
            id: "hist-tool-s1-0-0",
            name: "workflows",
            status: "running",
            artifactItemId: "01HCCC",
            runId: "r9",
            action: "run",
            detail: "Weekly report",
            run: { state: "working", label: "Weekly report", files: ["a.csv"] },
          },
        ],
      },
    ],
  },
  {
    name: "roles are trimmed and lower-cased; other roles and blank messages give nothing but keep their index",
    stored: [
      { role: "system", content: "You are helpful." },
      { role: " User ", content: "  hello  ", author: owner, at: 5 },
      { role: "user", content: "   " },
      { role: "assistant", content: "  " },
      { content: "no role" },
      { role: "ASSISTANT", content: "Hi Ada.", author: { id: "a", name: "Velto", kind: "robot" }, startedAt: 7 },
    ],
    expected: [
      { id: "hist-s1-1", role: "user", content: "hello", createdAt: 5, author: owner as ChatMessage["author"] },
      { id: "hist-s1-5", role: "assistant", content: "Hi Ada.", createdAt: 7 },
    ],
  },
  {
    name: "an assistant message takes at, else startedAt, else 0; a user message only at",
    stored: [
      { role: "assistant", content: "a", at: 0, startedAt: 9 },
      { role: "assistant", content: "b", at: -4 },
      { role: "user", content: "c", startedAt: 9 },
    ],
    expected: [
      { id: "hist-s1-0", role: "assistant", content: "a", createdAt: 9 },
      { id: "hist-s1-1", role: "assistant", content: "b", createdAt: 0 },
      { id: "hist-s1-2", role: "user", content: "c", createdAt: 0 },
    ],
  },
  {
    name: "the settled fields of a reply: reasoning, stop reason, sources, duration, summary, followups",
    stored: [
      {
        role: "assistant",
        content: "A long answer",
        reasoning: "  thinking  ",
        stop: "turn_budget",
        sources: ["01HDDD", " ", 3],
        durationMs: 1200,
        summary: "  Short.  ",
        followups: ["Tell me more", ""],
      },
      { role: "assistant", content: "x", stop: "tired", sources: [], summary: " ", followups: [] },
    ],
    expected: [
      {
        id: "hist-s1-0",
        role: "assistant",
        content: "A long answer",
        createdAt: 0,
        reasoning: "thinking",
        stopped: "turn_budget",
        sources: ["01HDDD"],
        durationMs: 1200,
        summary: "Short.",
        followups: ["Tell me more"],
      },
      { id: "hist-s1-1", role: "assistant", content: "x", createdAt: 0 },
    ],
  },
  {
    name: "a reply of only reasoning, or only a valid question set, is kept; an invalid set is dropped whole",
    stored: [
      { role: "assistant", content: "", reasoning: "Weighing it up." },
      {
        role: "assistant",
        content: "",
        asks: [
          { questions: [{ question: "Which day?", options: [{ label: "Tuesday (Recommended)" }, { label: "Friday" }] }] },
          { questions: [{ question: "Only one option?", options: [{ label: "Yes" }] }] },
        ],
        connects: [{ account: "  gmail ", reason: "To read mail" }, { account: "" }],
      },
      { role: "assistant", content: "", asks: [{ questions: [] }] },
    ],
    expected: [
      { id: "hist-s1-0", role: "assistant", content: "", createdAt: 0, reasoning: "Weighing it up." },
      {
        id: "hist-s1-1",
        role: "assistant",
        content: "",
        createdAt: 0,
        asks: [{ questions: [{ question: "Which day?", options: [{ label: "Tuesday", recommended: true }, { label: "Friday" }] }] }],
        connects: [{ account: "gmail", reason: "To read mail" }],
      },
    ],
  },
  {
    name: "a user message with only tool calls is kept with empty text",
    stored: [{ role: "user", content: "", tools: [{ name: "upload", status: "done" }] }],
    expected: [{ id: "hist-s1-0", role: "user", content: "", createdAt: 0, tools: [{ id: "hist-tool-s1-0-0", name: "upload", status: "done" }] }],
  },
  {
    name: "a message sent with attachments reads back as the user's text and the same attachments",
    stored: [{ role: "user", content: contentWithReferences("What is in these?", [{ itemId: "01HEEE", name: "Notes 2024", kind: "note" }]) }],
    expected: [
      { id: "hist-s1-0", role: "user", content: "What is in these?", createdAt: 0, attachments: [{ itemId: "01HEEE", name: "Notes 2024", kind: "note" }] },
    ],
  },
  {
    name: "elements that are not objects are skipped",
    stored: [null, "text", 4, [], { role: "user", content: "ok" }],
    expected: [{ id: "hist-s1-4", role: "user", content: "ok", createdAt: 0 }],
  },
];

describe("normalizeHistory", () => {
  test.each(rows)("$name", ({ stored, expected }) => {
    expect(normalizeHistory("s1", stored)).toEqual(expected);
  });

  test("ids count from the index base, so the same stored message keeps its id on any page", () => {
    const stored = [
      { role: "user", content: "q", tools: [{ name: "vault", status: "done" }] },
      { role: "assistant", content: "a", segments: ["s"] },
    ];
    expect(normalizeHistory("wf-7", stored, 50).map((message) => message.id)).toEqual(["hist-wf-7-50", "hist-wf-7-51-seg-0", "hist-wf-7-51"]);
    expect(normalizeHistory("wf-7", stored, 50)[0]!.tools![0]!.id).toBe("hist-tool-wf-7-50-0");
  });
});

describe("attachSubagents", () => {
  const spawn = (id: string): ChatMessage => ({
    id,
    role: "assistant",
    content: "",
    createdAt: 0,
    tools: [
      { id: `${id}-t0`, name: "spawn_subagents", status: "done" },
      { id: `${id}-t1`, name: "vault", status: "done" },
      { id: `${id}-t2`, name: "spawn_subagents", status: "running" },
    ],
  });
  const subagents = [{ childId: "c1", role: "researcher", task: "Find flights", status: "running" as const }];

  test("the last message with a spawn gets the subagents on each of its spawn entries, and no other", () => {
    const messages = [spawn("m1"), { id: "m2", role: "user" as const, content: "hi", createdAt: 0 }, spawn("m3")];
    const result = attachSubagents(messages, subagents);
    expect(result[0]).toBe(messages[0]);
    expect(result[2]!.tools!.map((tool) => tool.subagents)).toEqual([subagents, undefined, subagents]);
    // The input is left as it was.
    expect(messages[2]!.tools![0]!.subagents).toBeUndefined();
  });

  test("an empty subagent list changes nothing", () => {
    const messages = [spawn("m1")];
    expect(attachSubagents(messages, [])).toBe(messages);
  });
});
