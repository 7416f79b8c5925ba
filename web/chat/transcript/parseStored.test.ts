import { describe, expect, test } from "vitest";
import { parseAccountRequest, parseQuestionSet, runInfo } from "./parseStored";

const choice = (question: string, ...labels: string[]) => ({ question, options: labels.map((label) => ({ label })) });

describe("question sets", () => {
  test("a full set keeps every field it understands and maps snake_case onto the question", () => {
    const raw = {
      questions: [
        {
          question: " Which day? ",
          header: "Day",
          details: "We can move it later.",
          multi_select: true,
          options: [
            { label: "Tuesday (Recommended)", description: "Quieter" },
            { label: "Friday", recommended: true },
            { label: "Monday  (RECOMMENDED) " },
          ],
        },
        { question: "When exactly?", kind: "date", options: "ignored for a date" },
      ],
    };
    expect(parseQuestionSet(raw)).toEqual({
      questions: [
        {
          question: "Which day?",
          header: "Day",
          details: "We can move it later.",
          multiSelect: true,
          options: [
            { label: "Tuesday", description: "Quieter", recommended: true },
            { label: "Friday", recommended: true },
            { label: "Monday", recommended: true },
          ],
        },
        { question: "When exactly?", kind: "date" },
      ],
    });
  });

  test("a label without the suffix is not recommended, and the word alone inside a label stays", () => {
    const set = parseQuestionSet({ questions: [choice("Pick", "Use the recommended plan", "Other")] });
    expect(set?.questions[0].options).toEqual([{ label: "Use the recommended plan" }, { label: "Other" }]);
  });

  const five = Array.from({ length: 5 }, (_, i) => choice(`Q${i}`, "a", "b"));
  test.each([
    ["five questions", { questions: five }],
    ["no questions", { questions: [] }],
    ["questions that are not a list", { questions: { 0: choice("Q", "a", "b") } }],
    ["a choice question with one option", { questions: [choice("Fine?", "a", "b"), choice("Pick", "only")] }],
    ["a choice question with five options", { questions: [choice("Pick", "a", "b", "c", "d", "e")] }],
    ["a question without options", { questions: [{ question: "Anything else?" }] }],
    ["a blank question", { questions: [choice("   ", "a", "b")] }],
    ["an option without a label", { questions: [{ question: "Pick", options: [{ label: "a" }, { description: "b" }] }] }],
    ["an option whose label is only the suffix", { questions: [choice("Pick", "a", "(recommended)")] }],
    ["a question that is not an object", { questions: ["Which day?"] }],
    ["not an object", "Which day?"],
    ["nothing", undefined],
  ])("%s drops the whole set", (_case, raw) => {
    expect(parseQuestionSet(raw)).toBeNull();
  });
});

describe("account requests", () => {
  test.each([
    [{ account: " github ", reason: "To read your repos", url: "", label: "GitHub" }, { account: "github", reason: "To read your repos", label: "GitHub" }],
    [{ account: "mcp_server", url: "https://example.test/mcp" }, { account: "mcp_server", url: "https://example.test/mcp" }],
    [{ account: "   ", reason: "x" }, null],
    [{ account: 7 }, null],
    [{ reason: "no account" }, null],
    [null, null],
    [["github"], null],
  ])("%j reads as %j", (raw, expected) => {
    expect(parseAccountRequest(raw)).toEqual(expected);
  });
});

describe("run information", () => {
  test.each([
    [{}, undefined],
    [{ run_label: "  ", run_state: "", run_outcome: " ", run_files: [] }, undefined],
    [{ run_state: "queued" }, undefined],
    [{ run_state: "done", run_label: " Weekly report ", run_outcome: "Sent", run_files: ["a.pdf", " ", 3, "b.csv"] }, { state: "done", label: "Weekly report", outcome: "Sent", files: ["a.pdf", "b.csv"] }],
    [{ run_state: "canceled", run_files: "a.pdf" }, { state: "canceled" }],
    [{ run_state: "Done" }, undefined],
    [{ run_label: 5, run_outcome: "Waiting on approval" }, { outcome: "Waiting on approval" }],
  ])("%j gives %j", (raw, expected) => {
    expect(runInfo(raw)).toEqual(expected);
  });

  test.each(["done", "failed", "waiting", "working", "canceled"])("the run state %j is kept", (state) => {
    expect(runInfo({ run_state: state })).toEqual({ state });
  });
});
