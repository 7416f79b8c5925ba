import { describe, expect, test } from "vitest";
import type { ChatMessage, MessageAuthor } from "../../types";
import { messageDisplay } from "./messageDisplay";
import { layoutMessages } from "./messageLayout";
import { assistant, user } from "./testing/messages";

const owner: MessageAuthor = { id: "o", name: "Sam", kind: "owner" };
const agent: MessageAuthor = { id: "g", name: "Velto", kind: "agent" };
const ana: MessageAuthor = { id: "c1", name: "Ana", kind: "contact" };
const bo: MessageAuthor = { id: "c2", name: "Bo", kind: "contact" };

function layout(messages: ChatMessage[]) {
  return layoutMessages(messages, messages.map((message) => messageDisplay(message, false)));
}

describe("layoutMessages", () => {
  test("without authors: user right, assistant left, no headers", () => {
    expect(layout([user("hi"), assistant("hello"), assistant("more")])).toEqual([
      { side: "right", header: false, gap: "none" },
      { side: "left", header: false, gap: "role" },
      { side: "left", header: false, gap: "same" },
    ]);
  });

  test("sides by author kind: owner and agent right, contacts left", () => {
    const sides = layout([user("a", { author: owner }), assistant("b", { author: agent }), user("c", { author: ana })]).map((l) => l?.side);
    expect(sides).toEqual(["right", "right", "left"]);
  });

  test("headers appear where the author changes; an assistant compares with the last non-user message", () => {
    const messages = [
      user("a", { author: ana }),
      user("b", { author: ana }),
      assistant("c", { author: agent }),
      user("d", { author: owner }),
      assistant("e", { author: agent }),
      user("f", { author: bo }),
    ];
    expect(layout(messages).map((l) => l?.header)).toEqual([true, false, true, true, false, true]);
    expect(layout(messages).map((l) => l?.gap)).toEqual(["none", "same", "author", "author", "author", "author"]);
  });

  test("marker rows break the chain and are never laid out", () => {
    const messages = [
      user("a", { author: ana }),
      user("Compact this conversation."),
      user("b", { author: ana }),
      assistant("", {}),
      user("c", { author: ana }),
    ];
    const result = layout(messages);
    expect(result[1]).toBeNull();
    expect(result[3]).toBeNull();
    expect(result.map((l) => l?.header)).toEqual([true, undefined, true, undefined, true]);
  });
});
