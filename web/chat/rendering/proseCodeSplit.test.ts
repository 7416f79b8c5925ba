import { describe, expect, it } from "vitest";
import { isLongCode, lineCount, splitProseAndCode } from "./proseCodeSplit";

const lines = (count: number, text = "x") => Array.from({ length: count }, () => text).join("\n");

describe("splitProseAndCode", () => {
  it("cuts prose and closed fences in order, with offsets and languages", () => {
    const text = "Intro\n```ts\nconst a = 1;\n```\nMiddle\n```\nplain\n```\n";
    expect(splitProseAndCode(text, false)).toEqual([
      { kind: "prose", start: 0, text: "Intro\n" },
      { kind: "code", start: 6, lang: "ts", body: "const a = 1;", open: false },
      { kind: "prose", start: 29, text: "Middle\n" },
      { kind: "code", start: 36, lang: "", body: "plain", open: false },
    ]);
  });

  it.each([
    ["an open fence runs to the end while streaming", true, [
      { kind: "prose", start: 0, text: "Look:\n" },
      { kind: "code", start: 6, lang: "py", body: "print(1)\nprint(2)", open: true },
    ]],
    ["an open fence stays prose once the reply is complete", false, [{ kind: "prose", start: 0, text: "Look:\n```py\nprint(1)\nprint(2)" }]],
  ])("%s", (_name, allowOpen, expected) => {
    expect(splitProseAndCode("Look:\n```py\nprint(1)\nprint(2)", allowOpen)).toEqual(expected);
  });

  it("does not take a fence opening without its line break yet as code", () => {
    expect(splitProseAndCode("Text\n```js", true)).toEqual([{ kind: "prose", start: 0, text: "Text\n```js" }]);
  });

  it("keeps a fence-like line inside a block as part of the body", () => {
    const [, code] = splitProseAndCode("x\n```md\n```js still md\n```\n", false);
    expect(code).toMatchObject({ kind: "code", lang: "md", body: "```js still md" });
  });
});

describe("isLongCode", () => {
  it.each([
    ["9 short lines", lines(9), true],
    ["8 lines of 300 characters", lines(8, "y".repeat(36)).padEnd(300, "y"), false],
    ["8 short lines", lines(8), false],
    ["one line of 401 characters", "z".repeat(401), true],
    ["one line of 400 characters", "z".repeat(400), false],
    ["empty", "", false],
  ])("%s → %s", (_name, body, long) => {
    expect(isLongCode(body)).toBe(long);
  });

  it.each([
    ["", 0],
    ["a", 1],
    ["a\nb", 2],
    ["a\n\nb", 3],
  ])("lineCount(%j) = %d", (body, count) => {
    expect(lineCount(body)).toBe(count);
  });
});
