import { describe, expect, it } from "vitest";
import { isLongCode, lineCount, openCodeAtEnd } from "./proseCodeSplit";

const lines = (count: number, text = "x") => Array.from({ length: count }, () => text).join("\n");

describe("openCodeAtEnd", () => {
  it.each([
    ["an open fence runs to the end", "Look:\n```py\nprint(1)\nprint(2)", { prose: "Look:\n", lang: "py", body: "print(1)\nprint(2)" }],
    ["an open tilde fence", "Look:\n~~~\nx = 1\n", { prose: "Look:\n", lang: "", body: "x = 1" }],
    ["a shorter fence inside a longer one does not close it", "````md\n```\n", { prose: "", lang: "md", body: "```" }],
    ["a closed fence leaves nothing open", "Look:\n```py\nprint(1)\n```\nDone", null],
    ["a fence opening without its line break yet is not code", "Text\n```js", null],
    ["a fence in a list item stays with the list", "- step\n  ```sh\n  npm i", null],
    ["no fence", "Just text", null],
  ])("%s", (_name, text, expected) => {
    expect(openCodeAtEnd(text)).toEqual(expected);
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
