import { describe, expect, test } from "vitest";
import { DEFAULT_SORT, localView, matchesSearch, nextSort, openingTab, pageCount, pageOf, rowAction, serviceSort, wantToConnectText } from "./listView";
import type { Contact } from "./types";

const person = (id: string, fields: Partial<Contact> = {}): Contact => ({ id, ...fields });

describe("sorting by a column header", () => {
  test.each([
    { from: DEFAULT_SORT, click: "name", to: { column: "name", order: "desc" } },
    { from: { column: "name", order: "desc" }, click: "name", to: { column: "name", order: "asc" } },
    { from: { column: "name", order: "desc" }, click: "email", to: { column: "email", order: "asc" } },
  ] as const)("$from.column $from.order, click $click", ({ from, click, to }) => {
    expect(nextSort(from, click)).toEqual(to);
  });

  test.each([
    [{ column: "name", order: "asc" }, { sortBy: "name", order: "asc" }],
    [{ column: "email", order: "desc" }, { sortBy: "email", order: "desc" }],
    [{ column: "velto", order: "desc" }, {}],
  ] as const)("the service is asked %j for %j", (sort, asked) => {
    expect(serviceSort(sort)).toEqual(asked);
  });
});

describe("the connected list, searched and sorted here", () => {
  const contacts = [
    person("b", { display_name: "bob", primary_email: "zed@x.io" }),
    person("p", { display_name: "Priya", primary_email: "p@books.io", aliases: ["my ACCOUNTANT"] }),
    person("a", { display_name: "Ada", primary_email: "ada@x.io" }),
    person("n", { display_name: null, primary_email: "nameless@x.io" }),
  ];

  test.each([
    ["", ["a", "b", "n", "p"]],
    ["accountant", ["p"]],
    ["BOOKS", ["p"]],
    ["  ada ", ["a"]],
    ["x.io", ["a", "b", "n"]],
    ["nobody", []],
  ])("search %j", (search, ids) => {
    expect(localView(contacts, search, DEFAULT_SORT).map((c) => c.id)).toEqual(ids);
  });

  test.each([
    [{ column: "name", order: "desc" }, ["p", "n", "b", "a"]],
    [{ column: "email", order: "asc" }, ["a", "n", "p", "b"]],
    [{ column: "velto", order: "asc" }, ["b", "p", "a", "n"]],
  ] as const)("sorted %j", (sort, ids) => {
    expect(localView(contacts, "", sort).map((c) => c.id)).toEqual(ids);
  });

  test("the list given is left as it was", () => {
    localView(contacts, "", { column: "name", order: "desc" });
    expect(contacts.map((c) => c.id)).toEqual(["b", "p", "a", "n"]);
  });

  test("an alias that is not text does not break the search", () => {
    expect(matchesSearch(person("x", { aliases: [7, "Priya S"] }), "priya")).toBe(true);
  });
});

describe("paging", () => {
  const rows = Array.from({ length: 51 }, (_, k) => k);
  test.each([
    [0, 25, 1],
    [25, 25, 1],
    [26, 25, 2],
    [51, 50, 2],
  ])("%i rows at %i a page make %i pages", (total, perPage, pages) => {
    expect(pageCount(total, perPage)).toBe(pages);
  });

  test("the last page holds what is left", () => {
    expect(pageOf(rows, 3, 25)).toEqual([50]);
    expect(pageOf(rows, 1, 25)).toHaveLength(25);
  });
});

describe("the row action", () => {
  test.each([
    [{ relationship: "request_received", velto_user_id: "u1" }, "accept"],
    [{ relationship: "request_received", velto_user_id: null }, null],
    [{ relationship: "none", velto_user_id: "u1" }, "connect"],
    [{ relationship: "none", velto_user_id: null }, null],
    [{ relationship: "not_on_velto" }, "invite"],
    [{ relationship: "request_sent", velto_user_id: "u1" }, "waiting"],
    [{ relationship: "connected", velto_user_id: "u1" }, null],
    [{ relationship: "friend", velto_user_id: "u1" }, null],
  ] as const)("%j → %s", (fields, action) => {
    expect(rowAction(person("c", fields))).toBe(action);
  });
});

test.each([
  [1, "1 person wants to connect"],
  [2, "2 people want to connect"],
])("summary for %i", (count, text) => {
  expect(wantToConnectText(count)).toBe(text);
});

test.each([
  [0, "all"],
  [3, "needs-you"],
])("with %i requests waiting the screen opens on %s", (count, tab) => {
  expect(openingTab(count)).toBe(tab);
});
