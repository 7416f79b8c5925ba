import { describe, expect, test } from "vitest";
import type { QuestionSet } from "../../types";
import { answersFromReply, answerText, dayAnswer, SKIP_ANSWER } from "./questionAnswers";

const one: QuestionSet = { questions: [{ question: "Which colour?", options: [{ label: "Red" }, { label: "Blue" }] }] };
const two: QuestionSet = {
  questions: [
    { question: "Which colour?", header: "Colour", options: [{ label: "Red" }, { label: "Blue" }] },
    { question: "When?", kind: "date" },
  ],
};

describe("answerText", () => {
  test.each<[string, QuestionSet, { picks: string[]; free: string }[], string]>([
    ["one pick", one, [{ picks: ["Red"], free: "" }], "Red"],
    ["picks and free text", one, [{ picks: ["Red", "Blue"], free: "  teal " }], "Red, Blue, teal"],
    ["nothing", one, [{ picks: [], free: " " }], "(no answer)"],
    ["several questions, header or question", two, [{ picks: ["Blue"], free: "" }, { picks: ["2026-01-05"], free: "" }], "Colour: Blue\nWhen?: 2026-01-05"],
    ["several with an unanswered one", two, [{ picks: [], free: "" }, { picks: ["2026-01-05"], free: "" }], "Colour: (no answer)\nWhen?: 2026-01-05"],
  ])("%s", (_name, set, answers, text) => expect(answerText(set, answers)).toBe(text));

  test("a day is year-month-day with padded digits, in local time", () => {
    expect(dayAnswer(new Date(2026, 0, 5, 23, 30))).toBe("2026-01-05");
    expect(dayAnswer(new Date(987, 10, 25))).toBe("0987-11-25");
  });
});

describe("answersFromReply", () => {
  test.each<[string, QuestionSet, string | null, (string | null)[]]>([
    ["single answer", one, "Red, teal", ["Red, teal"]],
    ["single unanswered", one, "(no answer)", [null]],
    ["skipped", two, SKIP_ANSWER, [null, null]],
    ["no reply yet", two, null, [null, null]],
    ["lines by label", two, "Colour: Blue\nWhen?: 2026-01-05", ["Blue", "2026-01-05"]],
    ["a line missing", two, "When?: 2026-01-05", [null, "2026-01-05"]],
  ])("%s", (_name, set, reply, answers) => expect(answersFromReply(set, reply)).toEqual(answers));

  test("round trip: what the card sends reads back the same", () => {
    const sent = answerText(two, [{ picks: ["Red"], free: "dark" }, { picks: [], free: "" }]);
    expect(answersFromReply(two, sent)).toEqual(["Red, dark", null]);
  });
});
