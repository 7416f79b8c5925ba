import { expect, test } from "vitest";
import { toolCard } from "./toolCard";

test.each<[string, string, Record<string, unknown>, string | undefined]>([
  ["an integration card", "calendar_write", { summary: "Lunch" }, "calendar.event"],
  ["an integration card behind a server prefix", "mcp__google__gmail_read", { q: "from:ana" }, "gmail.read"],
  ["the invoice card only for creating an invoice", "zoho_books_write", { action: "create_invoice" }, "zoho.invoice"],
  ["another Zoho write has no invoice card", "zoho_books_write", { action: "update_item" }, undefined],
  ["the contact card of a Zoho write", "zoho_books_write", { action: "create_contact" }, "zoho.contact"],
  ["an operation with its own card", "vault", { action: "fetch_content" }, "files.read"],
  ["a tool with a card of its own", "todos", { todos: [] }, "plan.todos"],
  ["an operation without a card, of a known tool", "vault", { action: "delete" }, undefined],
  ["a known tool without a card", "gmail_organize", {}, undefined],
  ["a tool of a server the user added", "mcp__acme_crm__find_deal", {}, "connected.tool"],
  ["a tool nobody knows", "mystery", {}, "connected.tool"],
  ["names that only look like table keys", "constructor", {}, "connected.tool"],
])("%s", (_case, name, args, kind) => {
  expect(toolCard(name, args)?.kind).toBe(kind);
});

test("an integration card carries its brand and the map from its fields to the arguments", () => {
  expect(toolCard("sheets_write", { title: "Budget", range: "A1:B2" })).toEqual({
    kind: "sheets.write",
    tool: "sheets_write",
    args: { title: "Budget", range: "A1:B2" },
    icon: "google-sheets",
    fields: { name: "title", range: "range", values: "values" },
  });
});
