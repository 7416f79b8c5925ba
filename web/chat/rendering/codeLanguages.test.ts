import { describe, expect, it } from "vitest";
import { highlightedLanguage } from "./codeLanguages";

describe("highlightedLanguage", () => {
  it.each([
    ["bash", "shellscript"],
    ["zsh", "shellscript"],
    ["shell", "shellscript"],
    [" Python ", "python"],
    ["py", "python"],
    ["JS", "javascript"],
    ["mjs", "javascript"],
    ["cts", "typescript"],
    ["tsx", "tsx"],
    ["yml", "yaml"],
    ["md", "markdown"],
    ["Dockerfile", "docker"],
    ["properties", "ini"],
    ["rs", "rust"],
    ["jsonc", "jsonc"],
    ["mermaid", null],
    ["c++", null],
    ["", null],
    [undefined, null],
  ])("%j → %j", (tag, expected) => {
    expect(highlightedLanguage(tag)).toBe(expected);
  });
});
