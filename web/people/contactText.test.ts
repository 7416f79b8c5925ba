import { describe, expect, test } from "vitest";
import { contactAliases, contactName, contactPhones, isNewFromMessage, parseAliases, reachedYouText, requestAsContact, unreadText } from "./contactText";

describe("contactName", () => {
  test.each([
    { name: "the trimmed name", contact: { display_name: "  Priya Shah ", primary_email: "p@x.io", phones: ["+1"] }, shown: "Priya Shah" },
    { name: "the address when the name is blank", contact: { display_name: "   ", primary_email: " p@x.io ", phones: ["+1"] }, shown: "p@x.io" },
    { name: "the first number without name or address", contact: { display_name: null, primary_email: "", phones: ["", " +44 20 ", "+1"] }, shown: "+44 20" },
    { name: "Unknown without any of them", contact: { display_name: null, primary_email: null, phones: [] }, shown: "Unknown" },
    { name: "Unknown when phones is not a list", contact: { phones: "+1 555" }, shown: "Unknown" },
  ])("$name", ({ contact, shown }) => {
    expect(contactName(contact)).toBe(shown);
  });
});

describe("names and numbers are cleaned the same way", () => {
  test.each([
    { value: [" accountant ", "", "  ", "Priya S"], cleaned: ["accountant", "Priya S"] },
    { value: ["a", 3, null, { name: "b" }, "c"], cleaned: ["a", "c"] },
    { value: null, cleaned: [] },
    { value: "accountant", cleaned: [] },
  ])("%j", ({ value, cleaned }) => {
    expect(contactAliases({ aliases: value })).toEqual(cleaned);
    expect(contactPhones({ phones: value })).toEqual(cleaned);
  });

  test.each([
    ["accountant, Priya S", ["accountant", "Priya S"]],
    [" , accountant,,  ", ["accountant"]],
    ["", []],
  ])("typed aliases %j", (typed, parsed) => {
    expect(parseAliases(typed)).toEqual(parsed);
  });
});

describe("contacts that reached the user through a message", () => {
  test.each([
    ["gmail", false],
    ["calendar", false],
    ["google_contacts", false],
    ["vcf_import", false],
    ["agent", false],
    ["manual", false],
    ["agent_contact", false],
    ["whatsapp", true],
    ["telegram", true],
  ])("source %s: %s", (source, fromMessage) => {
    expect(isNewFromMessage({ source })).toBe(fromMessage);
  });

  test.each([
    ["whatsapp", "Reached you on WhatsApp"],
    ["telegram", "Reached you on Telegram"],
    ["sms", "Reached you on Sms"],
  ])("badge for %s", (source, text) => {
    expect(reachedYouText(source)).toBe(text);
  });
});

test.each([
  [undefined, null],
  [0, null],
  [1, "1 unread"],
  [99, "99 unread"],
  [100, "99+"],
])("unread count %s", (count, text) => {
  expect(unreadText(count)).toBe(text);
});

test("a request is listed as someone on Velto who asked to connect", () => {
  expect(requestAsContact({ id: "r1", from_user_id: "u9", display_name: "Ada", email: "ada@x.io", note: "hi" })).toMatchObject({
    id: "r1",
    display_name: "Ada",
    primary_email: "ada@x.io",
    phones: [],
    source: "velto",
    interaction_count: 0,
    velto_user_id: "u9",
    relationship: "request_received",
  });
});
