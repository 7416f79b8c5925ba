import { describe, expect, it } from "vitest";
import { contactMention, itemKindName, mentionAt, pickerEmptyText, replaceMention, withMentionStarted } from "./mentionTrigger";

describe("mentionAt", () => {
  it.each<[string, number | undefined, string | null]>([
    ["@", undefined, ""],
    ["hello @rep", undefined, "rep"],
    ["@report", undefined, "report"],
    ["mail@example", undefined, null],
    ["hello @rep more", undefined, null],
    ["hello @rep more", 10, "rep"],
    ["@@x", undefined, null],
    ["line\n@notes", undefined, "notes"],
    ["nothing here", undefined, null],
  ])("%j (caret %s) → %j", (input, caret, query) => {
    expect(mentionAt(input, caret ?? input.length)?.query ?? null).toBe(query);
  });

  it("replaces the mention and puts the caret after the replacement", () => {
    const input = "ask @pri about it";
    const trigger = mentionAt(input, 8)!;
    expect(replaceMention(input, trigger, "@Priya S ")).toEqual({ text: "ask @Priya S  about it", caret: 13 });
    expect(replaceMention(input, trigger, "")).toEqual({ text: "ask  about it", caret: 4 });
  });
});

describe("contactMention", () => {
  it.each([
    [{ display_name: " Priya " , primary_email: "p@x.io" }, "@Priya "],
    [{ display_name: "", primary_email: "p@x.io" }, "@p@x.io "],
    [{}, "@contact "],
  ])("%j → %j", (contact, text) => {
    expect(contactMention(contact)).toBe(text);
  });
});

describe("small texts", () => {
  it("starts a mention with a space only where needed", () => {
    expect(withMentionStarted("")).toBe("@");
    expect(withMentionStarted("see ")).toBe("see @");
    expect(withMentionStarted("see")).toBe("see @");
  });

  it("names kinds and the empty picker", () => {
    expect([itemKindName("note"), itemKindName("file"), itemKindName("spreadsheet")]).toEqual(["Note", "File", "spreadsheet"]);
    expect(pickerEmptyText("zz")).toBe("No people or saved files match “zz”.");
    expect(pickerEmptyText("")).toBe("No matches yet.");
  });
});
