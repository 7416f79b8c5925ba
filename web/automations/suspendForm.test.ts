import { describe, expect, test } from "vitest";
import { buildResumeData, initialValue, pruneDrafts, readDraft, readSuspendPayload, requiredLeftText, saveDraft, validateSuspendValues } from "./suspendForm";

const form = (fields: unknown[], extra: Record<string, unknown> = {}) => ({ version: 1, prompt: "Check", fields, ...extra });

describe("reading the payload", () => {
  test.each([
    { name: "no payload", payload: undefined },
    { name: "another version", payload: { version: 2, fields: [{ key: "a", type: "string" }] } },
    { name: "an unknown field type", payload: form([{ key: "a", type: "string" }, { key: "b", type: "slider" }]) },
    { name: "a choice without options", payload: form([{ key: "a", type: "enum", options: [] }]) },
    { name: "a table without valid columns", payload: form([{ key: "t", type: "table", columns: [{ label: "no key" }] }]) },
    { name: "a browser field with a file address", payload: form([{ key: "b", type: "browser", url: "file:///etc/passwd" }]) },
    { name: "a field without a key", payload: form([{ type: "string" }]) },
  ])("$name asks only for a message", ({ payload }) => {
    expect(readSuspendPayload(payload).fields).toEqual([]);
  });

  test("a full form keeps every field type, keys from id when needed, and the thread", () => {
    const asked = readSuspendPayload(
      form(
        [
          { id: " ok ", type: "boolean", label: "Approve" },
          { key: "who", type: "string" },
          { key: "kind", type: "enum", options: ["a", "b"] },
          { key: "rows", type: "table", columns: [{ id: "name" }, { key: "qty", label: "Qty", editable: false }], rows: [{ name: "x" }, "junk"], rows_addable: true },
          { key: "site", type: "browser", url: "https://example.org/" },
        ],
        { thread: { session_id: "wf-1" } },
      ),
    );
    expect(asked.fields.map((field) => [field.key, field.type])).toEqual([["ok", "boolean"], ["who", "string"], ["kind", "enum"], ["rows", "table"], ["site", "browser"]]);
    expect(asked.fields[3]).toMatchObject({ columns: [{ key: "name", label: "name", editable: true }, { key: "qty", label: "Qty", editable: false }], rows: [{ name: "x" }], rowsAddable: true });
    expect(asked.threadSessionId).toBe("wf-1");
  });
});

const asked = readSuspendPayload(
  form([
    { key: "approve", type: "boolean", label: "Approve", default: true },
    { key: "reason", type: "text", label: "Reason", required: true, hidden_when: [{ field: "approve", in: [true] }] },
    { key: "amount", type: "number", label: "Amount", required: true, default: 12 },
    { key: "tags", type: "multiselect", label: "Tags", options: ["x", "y"], default: ["y"] },
    { key: "note", type: "string", label: "Note", default: "  hi  " },
    { key: "files", type: "file", label: "Files", multiple: true },
  ], { thread: { session_id: "wf-9" } }),
);
const start = () => Object.fromEntries(asked.fields.map((field) => [field.key, initialValue(field)]));

describe("answers", () => {
  test("starting values follow each type", () => {
    expect(start()).toEqual({ approve: true, reason: "", amount: "12", tags: ["y"], note: "  hi  ", files: [] });
  });

  test.each([
    { name: "a hidden required field is ignored", values: {}, partial: false, problem: null },
    { name: "a required field shown", values: { approve: false }, partial: false, problem: { key: "reason", message: "Reason is required." } },
    { name: "a number that does not parse", values: { amount: "12a" }, partial: false, problem: { key: "amount", message: "Amount must be a number." } },
    { name: "a blank required number", values: { amount: " " }, partial: false, problem: { key: "amount", message: "Amount is required." } },
    { name: "partial with something filled", values: { approve: false, amount: "" }, partial: true, problem: null },
    { name: "partial with nothing filled", values: { amount: "", tags: [], note: " " }, partial: true, problem: { key: null, message: "Fill in what you have first." } },
  ])("$name", ({ values, partial, problem }) => {
    expect(validateSuspendValues(asked.fields, { ...start(), ...values }, partial)).toEqual(problem);
  });

  test.each([
    [{}, "All required fields filled"],
    [{ approve: false }, "1 required field left"],
    [{ approve: false, amount: "" }, "2 required fields left"],
  ])("caption for %j", (values, text) => {
    expect(requiredLeftText(asked.fields, { ...start(), ...values })).toBe(text);
  });

  test("resume data carries typed values of shown fields, the message and the thread", () => {
    expect(buildResumeData(asked, { ...start(), files: ["v1", "v2"] }, "  thanks ")).toEqual({
      version: 1,
      fields: { approve: true, amount: 12, tags: ["y"], note: "hi", files: [{ vault_item_id: "v1" }, { vault_item_id: "v2" }] },
      message: "thanks",
      thread: { session_id: "wf-9" },
    });
  });
});

describe("drafts", () => {
  const storage = () => {
    const map = new Map<string, string>();
    return {
      get length() { return map.size; },
      key: (i: number) => [...map.keys()][i] ?? null,
      getItem: (k: string) => map.get(k) ?? null,
      setItem: (k: string, v: string) => void map.set(k, v),
      removeItem: (k: string) => void map.delete(k),
      clear: () => map.clear(),
    } as Storage;
  };

  test("a draft keeps only the keys of current fields", () => {
    const s = storage();
    saveDraft(s, "r1", "form", { note: "typed", gone: 1 });
    expect(readDraft(s, "r1", "form", asked.fields)).toEqual({ note: "typed" });
    expect(readDraft(s, "r1", "other", asked.fields)).toBeNull();
  });

  test("drafts older than 30 days go, newer ones and other keys stay", () => {
    const s = storage();
    const day = 24 * 60 * 60 * 1000;
    const now = 100 * day;
    saveDraft(s, "old", "a", {}, now - 31 * day);
    saveDraft(s, "new", "a", {}, now - 29 * day);
    s.setItem("velto.suspend-draft.broken:a", "{");
    s.setItem("velto:other", "keep");
    pruneDrafts(s, now);
    expect([s.getItem("velto.suspend-draft.old:a"), s.getItem("velto.suspend-draft.broken:a")]).toEqual([null, null]);
    expect(s.getItem("velto.suspend-draft.new:a")).not.toBeNull();
    expect(s.getItem("velto:other")).toBe("keep");
  });
});
