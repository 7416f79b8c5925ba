import { describe, expect, test, vi } from "vitest";
import { attachmentBlock, withPrefix } from "../messageContent";
import type { ChatMessage } from "../types";
import type { SessionMessagesResult } from "./sessionsApi";
import { askAboutTask, readTaskThread, taskMessagePrefix, taskViewMessage } from "./taskConversation";

const task = { id: "42", title: "Book the venue" };
const venue = { itemId: "01HV", name: "Venue shortlist", kind: "note" };
const user = (content: string, extra: Partial<ChatMessage> = {}): ChatMessage => ({ id: "m", role: "user", content, createdAt: 0, ...extra });

describe("taskViewMessage", () => {
  test.each([
    { name: "the task line is taken off", content: withPrefix(taskMessagePrefix(task), "Any news?"), text: "Any news?", attachments: undefined },
    {
      name: "then the attachment block is read",
      content: withPrefix(taskMessagePrefix(task), `${attachmentBlock([venue])}\n\nPick one`),
      text: "Pick one",
      attachments: [venue],
    },
    { name: "a line about another shape stays", content: 'About the task "Two\nlines" (task 42).\n\nx', text: 'About the task "Two\nlines" (task 42).\n\nx', attachments: undefined },
    { name: "without the blank line it is the user's own text", content: 'About the task "A" (task 1).x', text: 'About the task "A" (task 1).x', attachments: undefined },
  ])("$name", ({ content, text, attachments }) => {
    expect(taskViewMessage(user(content))).toEqual(user(text, attachments ? { attachments } : {}));
  });

  test("a message's own attachments win over those found in its text; replies are left alone", () => {
    const own = [{ itemId: "01HO", name: "Own", kind: "file" }];
    const content = withPrefix(taskMessagePrefix(task), `${attachmentBlock([venue])}\n\nPick one`);
    expect(taskViewMessage(user(content, { attachments: own })).attachments).toEqual(own);
    const reply: ChatMessage = { id: "r", role: "assistant", content: withPrefix(taskMessagePrefix(task), "x"), createdAt: 0 };
    expect(taskViewMessage(reply)).toBe(reply);
  });
});

describe("readTaskThread", () => {
  const page = (texts: string[], totalPages: number): SessionMessagesResult => ({
    messages: texts.map((text, k) => user(withPrefix(taskMessagePrefix(task), text), { id: `${text}-${k}` })),
    totalPages,
  });

  test("reads every page, 100 at a time, and lays older pages first", async () => {
    const fetchSessionMessages = vi.fn(async (_id: string, paging?: { page: number; perPage: number }) =>
      paging!.page === 1 ? page(["newest"], 3) : paging!.page === 2 ? page(["middle"], 3) : page(["oldest"], 3),
    );
    const { messages, error } = await readTaskThread({ fetchSessionMessages }, "42");
    expect(error).toBeUndefined();
    expect(messages.map((message) => message.content)).toEqual(["oldest", "middle", "newest"]);
    expect(fetchSessionMessages.mock.calls).toEqual([
      ["task-42", { page: 1, perPage: 100 }],
      ["task-42", { page: 2, perPage: 100 }],
      ["task-42", { page: 3, perPage: 100 }],
    ]);
  });

  test("a failed page keeps the newer pages already read and reports the error", async () => {
    const fetchSessionMessages = vi.fn(async (_id: string, paging?: { page: number; perPage: number }) =>
      paging!.page === 1 ? page(["newest"], 2) : { messages: [], error: "Could not load conversation." },
    );
    expect(await readTaskThread({ fetchSessionMessages }, "42")).toEqual({
      messages: [expect.objectContaining({ content: "newest" })],
      error: "Could not load conversation.",
    });
  });
});

describe("askAboutTask", () => {
  function chat(active: string | null, afterSwitch: string | null = "task-42") {
    let current = active;
    const sendMessage = vi.fn(() => ({ id: "msg-1" }));
    const switchSession = vi.fn(async () => void (current = afterSwitch));
    return { deps: { activeSessionId: () => current, switchSession, sendMessage }, sendMessage, switchSession };
  }

  test("in the live task thread the message goes out at once with the task line", async () => {
    const { deps, sendMessage, switchSession } = chat("task-42");
    expect(await askAboutTask(deps, task, "Any news?", [venue])).toEqual({ id: "msg-1" });
    expect(switchSession).not.toHaveBeenCalled();
    expect(sendMessage).toHaveBeenCalledWith("Any news?", [venue], 'About the task "Book the venue" (task 42).');
  });

  test("from another thread the chat switches first and sends after the switch", async () => {
    const { deps, sendMessage, switchSession } = chat("home");
    await askAboutTask(deps, task, "Any news?");
    expect(switchSession).toHaveBeenCalledWith("task-42");
    expect(switchSession.mock.invocationCallOrder[0]).toBeLessThan(sendMessage.mock.invocationCallOrder[0]!);
  });

  test("nothing is sent when the user moved to another thread during the switch", async () => {
    const { deps, sendMessage } = chat("home", "ch-9");
    expect(await askAboutTask(deps, task, "Any news?")).toBeNull();
    expect(sendMessage).not.toHaveBeenCalled();
  });
});
