// What the composer sends must read back from history as what the user wrote and attached:
// the content is built by messageContent and cleaned by the history reader.
import { describe, expect, it } from "vitest";
import { contentWithReferences } from "../messageContent";
import { cleanUserMessage } from "../sessions/cleanUserMessage";
import type { VaultReference } from "../types";

const report: VaultReference = { itemId: "01JFQ7W8N3V2ZC0R8B5Y1KX4TA", name: "Q3 report.pdf", kind: "file" };
const note: VaultReference = { itemId: "01JFQ7W8N3V2ZC0R8B5Y1KX4TB", name: "Ideas", kind: "note" };

describe("sent content reads back as the user's text and attachments", () => {
  it.each<[string, string, VaultReference[]]>([
    ["plain text", "What is on my calendar?", []],
    ["text with two references", "Compare these two", [report, note]],
    ["references alone", "", [report, note]],
    ["several lines and a blank line", "First line\n\nThird line\n- a list item", [note]],
    ["a name with brackets and a kind-like part", "Look", [{ itemId: "01JFQ7W8N3V2ZC0R8B5Y1KX4TC", name: "draft [v2] kind=old.docx", kind: "file" }]],
    ["a credential among the items", "Log in for me", [{ itemId: "01JFQ7W8N3V2ZC0R8B5Y1KX4TD", name: "Bank login", kind: "credential" }]],
    ["text that mentions a system block later", "Why does it say [System: x] here?", [report]],
  ])("%s", (_name, text, references) => {
    const sent = contentWithReferences(text, references);
    expect(cleanUserMessage(sent)).toEqual({ text, attachments: references });
  });
});
