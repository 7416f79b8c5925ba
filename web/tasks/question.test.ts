import { describe, expect, it } from "vitest";
import { answerShape, formProblem, formValues, openQuestion, questionFields, type QuestionField } from "./question";
import type { Task } from "./types";

const field = (change: Partial<QuestionField>): QuestionField => ({ key: "k", type: "string", label: "K", required: false, options: [], ...change });
const answerable = [{ action: "answer_a_step", allowed: true }];

describe("a task's open question", () => {
  const question = { kind: "question", fields: [{ key: "ok", type: "boolean", label: "OK?" }] };
  it.each<[string, Partial<Task>, boolean]>([
    ["asked and not answered", { conversation: [question] }, true],
    ["answered", { conversation: [question, { kind: "answer", value: { ok: true } }] }, false],
    ["asked again after an answer", { conversation: [question, { kind: "answer" }, { kind: "message" }, question] }, true],
    ["finished", { state: "done", conversation: [question] }, false],
    ["not allowed to answer", { may: [{ action: "answer_a_step", allowed: false }], conversation: [question] }, false],
    ["a question without fields", { conversation: [{ kind: "question", fields: [] }] }, false],
  ])("%s: %s", (_name, change, asks) => {
    expect(openQuestion({ id: "t", state: "open", may: answerable, ...change }) !== null).toBe(asks);
  });

  it("reads a field's key from id when key is missing, and drops fields without either", () => {
    expect(questionFields({ kind: "question", fields: [{ id: " when ", type: "date" }, { type: "string" }, null] }).map((f) => f.key)).toEqual(["when"]);
  });
});

describe("how a question is answered", () => {
  it.each<[string, QuestionField[], string]>([
    ["payment wins", [field({ type: "string" }), field({ type: "payment", amount: 500 })], "payment"],
    ["one boolean", [field({ type: "boolean" })], "yes-no"],
    ["short select", [field({ type: "select", options: ["Yes", "No", "Later"] })], "choices"],
    ["enum of four", [field({ type: "enum", options: ["a", "b", "c", "d"] })], "choices"],
    ["one option only", [field({ type: "select", options: ["a"] })], "form"],
    ["five options", [field({ type: "select", options: ["a", "b", "c", "d", "e"] })], "form"],
    ["options over 28 characters", [field({ type: "select", options: ["fourteen chars", "fifteen letters"] })], "form"],
    ["two booleans", [field({ type: "boolean" }), field({ key: "j", type: "boolean" })], "form"],
    ["one text", [field({ type: "text" })], "form"],
  ])("%s", (_name, fields, kind) => {
    expect(answerShape(fields).kind).toBe(kind);
  });

  it.each<[Record<string, unknown>, string | null]>([
    [{ name: "  ", count: "3" }, "Name is required."],
    [{ name: "Asha", count: "three" }, "Count must be a number."],
    [{ name: "Asha", count: "" }, null],
    [{ name: "Asha", tags: [] }, "Tags is required."],
  ])("form %o: %j", (values, problem) => {
    const fields = [field({ key: "name", label: "Name", required: true }), field({ key: "count", label: "Count", type: "number" }), field({ key: "tags", label: "Tags", type: "multiselect", required: "tags" in values })];
    expect(formProblem(fields, values)).toBe(problem);
  });

  it("sends numbers as numbers and texts trimmed", () => {
    const fields = [field({ key: "n", type: "number" }), field({ key: "s" }), field({ key: "b", type: "boolean" })];
    expect(formValues(fields, { n: " 42 ", s: " hi ", b: false })).toEqual({ n: 42, s: "hi", b: false });
  });
});
