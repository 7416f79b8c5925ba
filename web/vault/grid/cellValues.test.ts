import { describe, expect, it } from "vitest";
import { cellChoices, cellText, emptyRow } from "./cellValues";

describe("cellText", () => {
  it.each([
    ["text as it is", "two\nlines", "two\nlines"],
    ["a list joined with commas", ["red", "blue"], "red, blue"],
    ["an empty list as nothing", [], ""],
    ["null as nothing", null, ""],
    ["a missing value as nothing", undefined, ""],
    ["a number", 4.5, "4.5"],
    ["a flag", false, "false"],
    ["an object as JSON", { a: 1 }, '{"a":1}'],
  ])("%s", (_case, value, text) => {
    expect(cellText(value)).toBe(text);
  });
});

describe("cellChoices", () => {
  it.each([
    [["a", "b"], ["a", "b"]],
    ["a", ["a"]],
    ["", []],
    [null, []],
  ])("%j holds %j", (value, choices) => {
    expect(cellChoices(value)).toEqual(choices);
  });
});

describe("emptyRow", () => {
  it("has an empty text in every column, lists included", () => {
    expect(emptyRow([{ key: "a", label: "A" }, { key: "b", label: "B", options: ["x"], multiple: true }])).toEqual({ a: "", b: "" });
  });
});
