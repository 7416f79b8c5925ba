import { describe, expect, it } from "vitest";
import { completeOpenMarkdown } from "./incompleteMarkdown";

describe("completeOpenMarkdown", () => {
  it.each([
    ["open strong emphasis", "This is **very", "This is **very**"],
    ["open emphasis", "This is *very", "This is *very*"],
    ["open strikethrough", "Was ~~wrong", "Was ~~wrong~~"],
    ["nested open markers close innermost first", "**bold *both", "**bold *both***"],
    ["a marker with nothing after it yet is dropped", "Hello **", "Hello "],
    ["closed emphasis is left alone", "**done** and *done*", "**done** and *done*"],
    ["a list bullet is not emphasis", "* first\n* second", "* first\n* second"],
    ["an asterisk between spaces is not emphasis", "2 * 3 = 6", "2 * 3 = 6"],
    ["an open code span is closed", "Run `npm te", "Run `npm te`"],
    ["markers inside an open code span are left", "Use `a**b", "Use `a**b`"],
    ["an escaped marker is text", "A \\*star", "A \\*star"],
    ["a link whose address is arriving shows its text", "See [the docs](https://exa", "See the docs"],
    ["a link whose text is arriving shows the text", "See [the do", "See the do"],
    ["an image still arriving shows nothing", "Look ![a chart](https://exa", "Look "],
    ["a complete link stays", "See [docs](https://a.example) **now", "See [docs](https://a.example) **now**"],
    ["inside an open fence nothing changes", "```py\nx = **kw", "```py\nx = **kw"],
    ["code of a closed fence is not read as emphasis", "```py\nf(*args)\n```\nThen **bold", "```py\nf(*args)\n```\nThen **bold**"],
    ["a thematic break is not emphasis", "***\nNext *part", "***\nNext *part*"],
  ])("%s", (_name, text, expected) => {
    expect(completeOpenMarkdown(text)).toBe(expected);
  });
});
