import { describe, expect, test } from "vitest";
import { speechText, UTTERANCE_MAX, utterances } from "./speechText";

describe("speechText", () => {
  test.each([
    ["heading and emphasis", "## Plan\nThis is **very** _important_.", "Plan This is very important."],
    ["code blocks go, inline code keeps its text", "Run `ls` now.\n```sh\nrm -rf /\n```\nDone.", "Run ls now. Done."],
    ["links keep their words", "See [the docs](https://example.com/x) and ![chart](a.png).", "See the docs and chart."],
    ["lists and quotes", "- one\n- two\n1. three\n> quoted", "one two three quoted"],
    ["an open code fence while streaming", "Look:\n```js\nconst a = 1;", "Look:"],
    ["snake_case words are not emphasis", "use my_var_name here", "use my_var_name here"],
  ])("%s", (_name, markdown, text) => expect(speechText(markdown)).toBe(text));
});

describe("utterances", () => {
  test("sentences are gathered up to the limit", () => {
    const sentence = "This sentence is exactly forty-five chars ok.";
    const text = Array(6).fill(sentence).join(" ");
    const parts = utterances(text);
    expect(parts).toHaveLength(2);
    expect(parts[0]).toBe(Array(4).fill(sentence).join(" "));
    expect(parts.every((part) => part.length <= UTTERANCE_MAX)).toBe(true);
    expect(parts.join(" ")).toBe(text);
  });

  test("a long sentence is cut at its last space before the limit", () => {
    const words = Array(60).fill("word").join(" ");
    const parts = utterances(words);
    expect(parts[0]).toHaveLength(219);
    expect(parts[0].endsWith("word")).toBe(true);
    expect(parts.join(" ")).toBe(words);
  });

  test("a piece without spaces is cut at the limit", () => {
    const parts = utterances("x".repeat(500));
    expect(parts.map((part) => part.length)).toEqual([220, 220, 60]);
  });

  test("nothing to say gives no utterances", () => expect(utterances("")).toEqual([]));
});
