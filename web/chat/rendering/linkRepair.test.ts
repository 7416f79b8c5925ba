import { describe, expect, it } from "vitest";
import { repairLinks } from "./linkRepair";

describe("repairLinks", () => {
  it.each([
    ["space after the opening parenthesis", "See [docs]( https://a.example/x) now", "See [docs](https://a.example/x) now"],
    ["space before the closing parenthesis", "See [docs](https://a.example/x ) now", "See [docs](https://a.example/x) now"],
    ["line break after the opening parenthesis", "[docs](\nhttps://a.example/x)", "[docs](https://a.example/x)"],
    ["missing closing parenthesis", "See [docs](https://a.example/x and more", "See [docs](https://a.example/x) and more"],
    ["missing closing parenthesis at the end", "[docs](https://a.example/x", "[docs](https://a.example/x)"],
    ["already well formed", "[docs](https://a.example/x)", "[docs](https://a.example/x)"],
    ["a link with a title", 'See [docs](https://a.example/x "The docs") now', 'See [docs](https://a.example/x "The docs") now'],
    ["a link with a title in single quotes after a space", "[docs]( https://a.example/x 'Docs')", "[docs]( https://a.example/x 'Docs')"],
    ["inside a tilde fence", "~~~\n[docs]( https://a.example/x)\n~~~\n", "~~~\n[docs]( https://a.example/x)\n~~~\n"],
    ["not http(s)", "[docs]( ftp://a.example/x)", "[docs]( ftp://a.example/x)"],
    ["inside a code span", "`[docs]( https://a.example/x)`", "`[docs]( https://a.example/x)`"],
    ["inside a fenced block", "```\n[docs]( https://a.example/x)\n```\n", "```\n[docs]( https://a.example/x)\n```\n"],
  ])("%s", (_name, text, expected) => {
    expect(repairLinks(text)).toBe(expected);
  });
});
