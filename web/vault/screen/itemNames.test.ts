import { describe, expect, it } from "vitest";
import { checkName } from "./itemNames";

describe("names of items and folders", () => {
  it.each([
    ["", "Name cannot be empty."],
    ["    ", "Name cannot be empty."],
    ["\u200F\u202E ", "Name cannot be empty."],
    ["x".repeat(10_000), "That name is too long. Keep it under 255 characters."],
    ["é".repeat(128), "That name is too long. Keep it under 255 characters."], // 256 bytes
    ["a/b", "Names cannot contain / or \\."],
    ["a\\b", "Names cannot contain / or \\."],
    ["..", "A name cannot be “.” or “..”."],
    [" . ", "A name cannot be “.” or “..”."],
    ["bad\u0000name", "Names cannot contain control characters."],
    ["tab\there", "Names cannot contain control characters."],
  ])("%j is refused: %s", (raw, error) => {
    expect(checkName(raw)).toEqual({ ok: false, error });
  });

  it.each([
    ["  Taxes 2025  ", "Taxes 2025"],
    ["report\u202Efdp.exe", "reportfdp.exe"],
    ["notes..old.txt", "notes..old.txt"],
    ["x".repeat(255), "x".repeat(255)],
    ["Über – ½", "Über – ½"],
  ])("%j is kept as %j", (raw, name) => {
    expect(checkName(raw)).toEqual({ ok: true, name });
  });
});
