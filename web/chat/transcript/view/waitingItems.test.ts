import { describe, expect, test } from "vitest";
import type { ApprovalRequest, QuestionSet } from "../../types";
import { assistant, user } from "./testing/messages";
import { allowAllIds, waitingItems } from "./waitingItems";

const ask: QuestionSet = { questions: [{ question: "Which?", options: [{ label: "A" }, { label: "B" }] }] };
const plan: ApprovalRequest = { kind: "plan", id: "p1", plan: "1. do" };
const send = (id: string, tool = "gmail_write"): ApprovalRequest => ({ kind: "call", id, tool, args: {} });
const anyAccount = () => true;

describe("waitingItems", () => {
  const messages = [
    assistant("old", { asks: [ask] }),
    user("go"),
    assistant("", { connects: [{ account: "gmail" }], asks: [ask] }),
    assistant("", { asks: [ask] }),
  ];

  test("approvals first, then this turn's questions, then its account requests", () => {
    const kinds = waitingItems(messages, [plan], false, anyAccount).map((item) => `${item.kind}:${"messageId" in item ? item.messageId : ""}`);
    expect(kinds).toEqual(["approval:", `question:${messages[2].id}`, `question:${messages[3].id}`, `account:${messages[2].id}`]);
  });

  test("while a turn runs only approvals wait", () => {
    expect(waitingItems(messages, [plan], true, anyAccount).map((item) => item.kind)).toEqual(["approval"]);
  });

  test("account requests without a card are left out", () => {
    expect(waitingItems(messages, [], false, () => false).map((item) => item.kind)).toEqual(["question", "question"]);
  });
});

describe("allowAllIds", () => {
  const items = (approvals: ApprovalRequest[]) => waitingItems([], approvals, false, anyAccount);
  test.each<[string, ApprovalRequest[], string[]]>([
    ["two calls of one tool", [send("c1"), plan, send("c2"), send("c3", "shell")], ["c1", "c2"]],
    ["one call only", [send("c1"), send("c2", "shell")], []],
    ["the first item is a plan", [plan, send("c1"), send("c2")], []],
    ["nothing waits", [], []],
  ])("%s", (_name, approvals, ids) => expect(allowAllIds(items(approvals))).toEqual(ids));
});
