import { describe, expect, it } from "vitest";
import { completeOpenMarkdown } from "./incompleteMarkdown";

describe("completeOpenMarkdown", () => {
  it.each([
    ["open strong emphasis", "This is **very", "This is **very**"],
    ["open emphasis", "This is *very", "This is *very*"],
    ["open strikethrough", "Was ~~wrong", "Was ~~wrong~~"],
    ["nested open markers close innermost first", "**bold *both", "**bold *both***"],
    ["a marker with nothing after it yet is hidden", "Hello **", "Hello "],
    ["a closing marker still being typed is hidden", "Some **bold*", "Some **bold**"],
    ["a marker hidden at the end leaves the one before it to close", "**bold *", "**bold** "],
    ["closing markers go before trailing white space", "**bold  ", "**bold**  "],
    ["a list bullet is not emphasis", "* first\n* second", "* first\n* second"],
    ["an open emphasis in a list item", "- first\n- **second", "- first\n- **second**"],
    ["an open emphasis in a quote", "> quoted *word", "> quoted *word*"],
    ["an open emphasis in a table's last cell", "| a | b |\n|---|---|\n| x | **y |", "| a | b |\n|---|---|\n| x | **y** |"],
    ["an asterisk between spaces is not emphasis", "2 * 3 = 6", "2 * 3 = 6"],
    ["an asterisk inside a word is not an opening", "foo*bar", "foo*bar"],
    ["an open code span is closed", "Run `npm te", "Run `npm te`"],
    ["an open double-backtick span is closed with two", "Run ``a ` b", "Run ``a ` b``"],
    ["markers inside an open code span are left", "Use `a**b", "Use `a**b`"],
    ["a code span closes inside the emphasis around it", "**Use `a", "**Use `a`**"],
    ["an escaped marker is text", "A \\*star", "A \\*star"],
    ["a backslash at the end does not escape the closing marker", "A **star\\", "A **star**"],
    ["a link whose address is arriving shows its text", "See [the docs](https://exa", "See the docs"],
    ["a link whose text is arriving shows the text", "See [the do", "See the do"],
    ["an image still arriving shows nothing", "Look ![a chart](https://exa", "Look "],
    ["an open emphasis in a link's text still closes", "See **the [do", "See **the do**"],
    ["a complete link stays", "See [docs](https://a.example) **now", "See [docs](https://a.example) **now**"],
    ["inside an open fence nothing changes", "```py\nx = **kw", "```py\nx = **kw"],
    ["code of a closed fence is not read as emphasis", "```py\nf(*args)\n```\nThen **bold", "```py\nf(*args)\n```\nThen **bold**"],
    ["a thematic break is not emphasis", "***\nNext *part", "***\nNext *part*"],
    // Text that is complete is left as it is.
    ["an escaped backtick", "Escaped \\`tick", "Escaped \\`tick"],
    ["a double-backtick span", "A ``double `tick` span``", "A ``double `tick` span``"],
    ["indented code", "Code:\n\n    x = **kw", "Code:\n\n    x = **kw"],
    ["a tilde fence", "~~~\n**kw\n~~~", "~~~\n**kw\n~~~"],
    ["a complete last line", "**bold and *italic\n", "**bold and *italic\n"],
    ["a delimiter run the parser used in part", "**foo* and *bar**", "**foo* and *bar**"],
    ["a marker inside an autolink", "<https://example.com/*x>", "<https://example.com/*x>"],
    ["a marker inside inline HTML", '<span title="*">x', '<span title="*">x'],
    ["an HTML block", "<div>\n*x", "<div>\n*x"],
  ])("%s", (_name, text, expected) => {
    expect(completeOpenMarkdown(text)).toBe(expected);
  });
});
