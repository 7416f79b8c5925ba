import { describe, expect, test } from "vitest";
import type { ChatMessage, ToolEntry } from "../types";
import { messageTaskIds, toolsSinceLastUser } from "./selectors";

const tool = (id: string, taskId?: string): ToolEntry => ({ id, name: "task", status: "done", ...(taskId ? { taskId } : {}) });
const user = (id: string, tools?: ToolEntry[]): ChatMessage => ({ id, role: "user", content: "hi", createdAt: 0, ...(tools ? { tools } : {}) });
const reply = (id: string, tools?: ToolEntry[]): ChatMessage => ({ id, role: "assistant", content: "", createdAt: 0, ...(tools ? { tools } : {}) });

describe("toolsSinceLastUser", () => {
  test.each<[string, ChatMessage[], string[]]>([
    ["empty transcript", [], []],
    ["no user message: the whole transcript is the turn", [reply("a", [tool("t1")]), reply("b", [tool("t2"), tool("t3")])], ["t1", "t2", "t3"]],
    [
      "only the assistant messages after the last user message count",
      [user("u1"), reply("a", [tool("old")]), user("u2", [tool("mine")]), reply("b", [tool("t1")]), reply("c"), reply("d", [tool("t2")])],
      ["t1", "t2"],
    ],
    ["a user message last: nothing runs yet", [reply("a", [tool("old")]), user("u")], []],
  ])("%s", (_case, messages, ids) => {
    expect(toolsSinceLastUser(messages).map((entry) => entry.id)).toEqual(ids);
  });
});

describe("messageTaskIds", () => {
  test.each<[string, ChatMessage, string[]]>([
    ["no tools", reply("a"), []],
    ["distinct, in order of first appearance", reply("a", [tool("1", "t-b"), tool("2"), tool("3", "t-a"), tool("4", "t-b")]), ["t-b", "t-a"]],
  ])("%s", (_case, message, ids) => {
    expect(messageTaskIds(message)).toEqual(ids);
  });
});
