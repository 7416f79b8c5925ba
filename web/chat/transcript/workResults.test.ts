import { describe, expect, test } from "vitest";
import type { ChatMessage, ToolEntry } from "../types";
import { turnWorkResults, type WorkResult } from "./workResults";

const tool = (id: string, found: Partial<ToolEntry> = {}): ToolEntry => ({ id, name: "vault", status: "done", ...found });
const user = (id: string, attached: string[] = []): ChatMessage => ({
  id,
  role: "user",
  content: "hi",
  createdAt: 0,
  ...(attached.length ? { attachments: attached.map((itemId) => ({ itemId, name: `${itemId}.txt`, kind: "file" })) } : {}),
});
const reply = (id: string, tools: ToolEntry[]): ChatMessage => ({ id, role: "assistant", content: "", createdAt: 0, tools });

describe("turnWorkResults", () => {
  test.each<[string, ChatMessage[], WorkResult[]]>([
    ["nothing written or opened", [user("u"), reply("a", [tool("t")])], []],
    [
      "written and opened items in the order the tools reported them",
      [user("u"), reply("a", [tool("t1", { openedItemId: "seen" })]), reply("b", [tool("t2", { artifactItemId: "made" })])],
      [
        { itemId: "seen", how: "opened" },
        { itemId: "made", how: "wrote" },
      ],
    ],
    [
      "only the current turn counts",
      [user("u1"), reply("a", [tool("t1", { artifactItemId: "old" })]), user("u2"), reply("b", [tool("t2", { artifactItemId: "new" })])],
      [{ itemId: "new", how: "wrote" }],
    ],
    [
      "what the user attached to the turn's message is left out",
      [user("u", ["mine"]), reply("a", [tool("t1", { openedItemId: "mine" }), tool("t2", { artifactItemId: "made" })])],
      [{ itemId: "made", how: "wrote" }],
    ],
  ])("%s", (_case, messages, results) => {
    expect(turnWorkResults(messages)).toEqual(results);
  });
});
