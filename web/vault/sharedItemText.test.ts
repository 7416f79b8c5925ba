import { describe, expect, it } from "vitest";
import { sharedItemText } from "./sharedItemText";

const base64 = (text: string) => btoa(String.fromCharCode(...new TextEncoder().encode(text)));

describe("shared item text", () => {
  it.each<[string, string, string | null | undefined, string]>([
    ["a note shows its text", "note", base64("Buy milk\nand bread"), "Buy milk\nand bread"],
    ["non-ASCII text survives", "note", base64("Grüße, 東京"), "Grüße, 東京"],
    ["a note without text is empty", "note", "", ""],
    ["blanks only count as no text", "note", base64("  \n\t "), ""],
    ["a credential is one line per field", "credential", base64('{"user":"ana","port":5432,"extra":{"a":1},"none":null}'), 'user: ana\nport: 5432\nextra: {"a":1}\nnone: '],
    ["a credential that is not JSON shows its text", "credential", base64("token abc"), "token abc"],
    ["a file shows its text", "file", base64("col1,col2"), "col1,col2"],
    ["a file without text", "file", null, "Shared file"],
    ["not base-64", "file", "%%%not base64%%%", "Shared file"],
    ["bytes that are not UTF-8", "file", btoa(String.fromCharCode(0xff, 0xfe, 0x00, 0xc3)), "Shared file"],
    ["another kind without text", "image", undefined, "Shared image file"],
  ])("%s", (_name, kind, payload, expected) => {
    expect(sharedItemText({ name: "x", kind, payload })).toBe(expected);
  });
});
