import { describe, expect, it } from "vitest";
import { contactMatches, shareContacts, tagCounts } from "./scopeChoices";

describe("what can be shared by scope, and with whom", () => {
  it("counts tags regardless of case and blanks, most used first, then alphabetical", () => {
    const items = [{ tags: ["Invoice", " tax ", "invoice"] }, { tags: ["tax", "  "] }, { tags: ["acme", "tax"] }, { tags: ["bills", "Acme"] }];
    expect(tagCounts(items)).toEqual([
      { tag: "tax", count: 3 },
      { tag: "acme", count: 2 },
      { tag: "bills", count: 1 },
      { tag: "invoice", count: 1 },
    ]);
  });

  it.each([
    [{ id: "1", velto_user_id: "u1", display_name: "Ann", primary_email: "ann@example.com", relationship: "connected" }, { userId: "u1", label: "Ann", email: "ann@example.com" }],
    [{ id: "2", velto_user_id: "u2", primary_email: "bo@example.com" }, { userId: "u2", label: "bo@example.com", email: null }],
    [{ id: "3", velto_user_id: "u3" }, { userId: "u3", label: "Unknown", email: null }],
    [{ id: "4", display_name: "No account", primary_email: "x@example.com" }, null],
    [{ id: "5", velto_user_id: "u5", display_name: "Blocked", relationship: "blocked" }, null],
  ])("%j becomes %j", (record, contact) => {
    expect(shareContacts([record])).toEqual(contact ? [contact] : []);
  });

  it.each([
    ["", true],
    ["ANN", true],
    ["example.com", true],
    ["bob", false],
  ])("searching %j finds Ann: %s", (search, found) => {
    expect(contactMatches({ userId: "u1", label: "Ann", email: "ann@example.com" }, search)).toBe(found);
  });
});
