import { describe, expect, it } from "vitest";
import { reindentOneLineJson } from "./jsonReindent";

describe("reindentOneLineJson", () => {
  it.each([
    ["json object with one member", '```json\n{"a":1}\n```\n', '```json\n{\n  "a": 1\n}\n```\n'],
    ["untagged array", "```\n[1,2]\n```", "```\n[\n  1,\n  2\n]\n```"],
    ["JSON in capitals, surrounded by prose", 'See:\n```JSON\n {"ok":true} \n```\nDone.', 'See:\n```JSON\n{\n  "ok": true\n}\n```\nDone.'],
    ["the same block tagged js", '```js\n{"a":1}\n```\n', '```js\n{"a":1}\n```\n'],
    ["two lines", '```json\n{"a":1}\n{"b":2}\n```\n', '```json\n{"a":1}\n{"b":2}\n```\n'],
    ["not valid JSON", "```json\n{a:1}\n```\n", "```json\n{a:1}\n```\n"],
    ["a JSON string, not an object", '```json\n"{}"\n```\n', '```json\n"{}"\n```\n'],
    ["a block still open", '```json\n{"a":1}', '```json\n{"a":1}'],
    ["JSON in prose, not in a block", '{"a":1}', '{"a":1}'],
  ])("%s", (_name, text, expected) => {
    expect(reindentOneLineJson(text)).toBe(expected);
  });

  it("re-indents every qualifying block and leaves the others", () => {
    const text = '```json\n{"a":1}\n```\n```ts\n{"b":2}\n```\n```\n[true]\n```\n';
    expect(reindentOneLineJson(text)).toBe('```json\n{\n  "a": 1\n}\n```\n```ts\n{"b":2}\n```\n```\n[\n  true\n]\n```\n');
  });
});
