// The commands that read the conversation or call the service, against a stand-in chat.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetVaultAccessToken } from "../../platform/http/accessToken";
import { fakeFetch, json, jwt } from "../../platform/testing/fakeFetch";
import { testChatValue } from "../transcript/view/testing/ChatTestProvider";
import type { ChatMessage } from "../types";
import { COPY_FAILED, runCommand, TASK_FAILED } from "./runCommand";

const reported = vi.hoisted(() => ({ errors: [] as string[], successes: [] as string[] }));
vi.mock("../../platform/errors/reportError", () => ({
  reportError: (error: unknown) => reported.errors.push(String(error)),
  reportSuccess: (message: string) => reported.successes.push(message),
}));

const attachment = { itemId: "01JFQ7W8N3V2ZC0R8B5Y1KX4TA", name: "Q3.pdf", kind: "file" };
const messages: ChatMessage[] = [
  { id: "u1", role: "user", content: "first", createdAt: 1 },
  { id: "a1", role: "assistant", content: "answer one", createdAt: 2 },
  { id: "u2", role: "user", content: "read this", attachments: [attachment], createdAt: 3 },
  { id: "u3", role: "user", content: "   ", createdAt: 4 },
  { id: "a2", role: "assistant", content: "  ", createdAt: 5 },
];

beforeEach(() => {
  reported.errors = [];
  reported.successes = [];
  resetVaultAccessToken();
});
afterEach(() => vi.unstubAllGlobals());

describe("retry", () => {
  it.each<[string, boolean, number]>([
    ["cuts the thread at the last user message with content and sends it again", true, 1],
    ["sends nothing when the thread could not be cut", false, 0],
  ])("%s", async (_name, truncated, sends) => {
    const chat = testChatValue({ session: { messages }, actions: { truncateThread: vi.fn(async () => truncated) } });
    await runCommand("retry", "", { chat, openFacts: vi.fn() });
    expect(chat.actions.truncateThread).toHaveBeenCalledWith(1, "u2");
    expect(vi.mocked(chat.composer.sendMessage).mock.calls).toEqual(sends ? [["read this", [attachment]]] : []);
  });
});

describe("copy", () => {
  it("copies the last assistant reply that says something", async () => {
    const chat = testChatValue({ session: { messages } });
    const writeClipboard = vi.fn(async () => {});
    await runCommand("copy", "", { chat, openFacts: vi.fn(), writeClipboard });
    expect(writeClipboard).toHaveBeenCalledWith("answer one");
  });

  it("says so when the clipboard refuses", async () => {
    const chat = testChatValue({ session: { messages } });
    await runCommand("copy", "", { chat, openFacts: vi.fn(), writeClipboard: () => Promise.reject(new Error("denied")) });
    expect(reported.errors).toEqual([COPY_FAILED]);
  });
});

describe("task", () => {
  it.each<[string, number, string[], string[]]>([
    ["makes a task with the argument as its title", 201, [], ["Made"]],
    ["a refused call says the task was not created", 500, [TASK_FAILED], []],
  ])("%s", async (_name, status, errors, successes) => {
    const service = fakeFetch((call) => {
      const path = new URL(call.url).pathname;
      if (path === "/api/auth/vault-token") return json({ token: jwt({ exp: Date.now() / 1000 + 900 }) });
      return status === 201 ? json({ success: true, data: { id: "t1" } }, 201) : json({ success: false, error: { message: "Database is locked" } }, 500);
    });
    await runCommand("task", "Call the bank", { chat: testChatValue(), openFacts: vi.fn() });
    const [made] = service.callsTo("/v1/agent/tasks");
    expect(JSON.parse(made.init.body as string)).toMatchObject({ title: "Call the bank" });
    expect(reported.errors).toEqual(errors);
    expect(reported.successes).toEqual(successes);
  });
});
