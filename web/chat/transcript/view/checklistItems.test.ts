import { expect, test } from "vitest";
import type { ToolEntry } from "../../types";
import { latestChecklist } from "./checklistItems";
import { assistant, user } from "./testing/messages";

const todos = (id: string, list: unknown): ToolEntry => ({
  id,
  name: "todos",
  status: "done",
  card: { kind: "plan.todos", tool: "todos", args: { todos: list } },
});

test("the latest list wins, wherever it is, and its items are read carefully", () => {
  const messages = [
    assistant("", { tools: [todos("old", [{ content: "Old", status: "completed" }])] }),
    user("Go on"),
    assistant("", {
      tools: [
        todos("new", [
          { content: " Book flights ", status: "in_progress", activeForm: "Booking flights" },
          { content: "Reserve hotel", status: "done?" },
          { content: "  ", status: "pending" },
          "not an item",
        ]),
        { id: "other", name: "vault", status: "done" },
      ],
    }),
    user("Thanks"),
  ];
  expect(latestChecklist(messages)).toEqual([
    { content: "Book flights", status: "in_progress", activeForm: "Booking flights" },
    { content: "Reserve hotel", status: "pending" },
  ]);
});

test.each([
  ["no list at all", [user("Hi"), assistant("Hello")]],
  ["a list with nothing in it", [assistant("", { tools: [todos("t", [])] })]],
  ["a list that is not a list", [assistant("", { tools: [todos("t", "write the report")] })]],
])("%s gives no checklist", (_case, messages) => {
  expect(latestChecklist(messages)).toBeNull();
});
