import { describe, expect, it } from "vitest";
import { initials } from "./initials";

describe("initials", () => {
  it.each([
    ["two words", "Ada Lovelace", "", "AL"],
    ["the first two of three words", "Mary Ann Evans", "", "MA"],
    ["words that do not start with a letter are skipped", "(Ops) Team Blue", "", "TB"],
    ["hyphens stay inside a word", "  Jean-Luc   Picard ", "", "JP"],
    ["letters beyond ASCII", "élodie durand", "", "ÉD"],
    ["one word: its first two characters", "ada", "", "AD"],
    ["one letter word among others: the first two characters", "42 Ada", "", "42"],
    ["the address stands in for an empty name", "", "grace@example.com", "GR"],
    ["the address stands in for a blank name", "   ", "x@example.com", "X@"],
    ["nothing at all", "", "", "?"],
    ["nothing but spaces", "  ", "  ", "?"],
  ])("%s: %j / %j → %j", (_case, name, email, expected) => {
    expect(initials(name, email)).toBe(expected);
  });
});
