import { describe, expect, it } from "vitest";
import {
  dueText,
  endOfLocalDay,
  localDay,
  paymentAmount,
  personName,
  priorityLabel,
  refusal,
  repeatChoice,
  repeatOf,
  rupees,
  taskTitle,
  updateText,
} from "./taskText";
import type { Permission, Repeat } from "./types";

describe("task words", () => {
  it.each<[number | null | undefined, string]>([
    [0, "Normal"],
    [1, "Soon"],
    [2, "High"],
    [3, "Urgent"],
    [9, "Urgent"],
    [-4, "Normal"],
    [null, "Normal"],
    [Number.NaN, "Normal"],
  ])("priority %j reads %s", (priority, label) => {
    expect(priorityLabel(priority)).toBe(label);
  });

  it.each([
    [{ title: "  " }, "Task"],
    [{ title: null }, "Task"],
    [{ title: "Pay rent" }, "Pay rent"],
  ])("title of %o", (task, title) => {
    expect(taskTitle(task)).toBe(title);
  });

  it.each([
    [{ name: "Priya", is_you: true }, "You"],
    [{ name: "Priya", is_velto: true }, "Priya's Velto"],
    [{ name: "Velto", is_velto: true }, "Velto"],
    [{ is_velto: true }, "Velto"],
    [{ name: " Arjun " }, "Arjun"],
    [{ name: "" }, "Someone"],
    [null, "Someone"],
  ])("person %o reads %s", (person, name) => {
    expect(personName(person)).toBe(name);
  });

  it.each<[Permission[] | null, string | null]>([
    [[{ action: "reopen", allowed: true, because: [] }], null],
    [[{ action: "reopen", allowed: false, because: ["Finished", "OpenSteps"] }], "This is finished. Reopen it to change it."],
    [[{ action: "reopen", allowed: false, because: ["UnpaidInside"] }], "A payment in it is still unpaid. Dismiss it to waive it."],
    [[{ action: "reopen", allowed: false, because: [] }], "This is not yours to change."],
    [[{ action: "reopen", allowed: false, because: ["SomethingNew"] }], "This is not yours to change."],
    [null, "This is not yours to change."],
  ])("refusal of reopen in %o", (permissions, text) => {
    expect(refusal({ may: permissions }, "reopen")).toBe(text);
  });

  it.each([
    [{ by_you: true, what: "done" }, "You finished “Rent”"],
    [{ by: { name: "Priya" }, what: "dropped", body: "not needed" }, "Priya dismissed “Rent”: not needed"],
    [{ by: { name: "Priya" }, what: "dropped" }, "Priya dismissed “Rent”"],
    [{ by: { name: "Priya" }, what: "edited", body: "title" }, "Priya edited “Rent” (title)"],
    [{ by: { is_velto: true }, what: "steps_changed", body: "ignored" }, "Velto changed the steps of “Rent”"],
    [{ by: { name: "A" }, what: "handed_over" }, "A assigned “Rent”"],
    [{ by: { name: "A" }, what: "waiting_on" }, "A changed what holds up “Rent”"],
  ])("update %o", (entry, text) => {
    expect(updateText(entry, "Rent")).toBe(text);
  });
});

describe("repeats", () => {
  it.each<[Repeat | undefined, string, number]>([
    [null, "none", 14],
    [undefined, "none", 14],
    [{ every_days: 1 }, "daily", 14],
    [{ every_days: 7 }, "weekly", 14],
    [{ every_months: 1 }, "monthly", 14],
    [{ every_days: 30 }, "custom", 30],
    [{ every_months: 3 }, "none", 14],
    [{ every_days: 0 }, "none", 14],
  ])("%o reads back as %s (%d days)", (repeat, choice, days) => {
    expect(repeatChoice(repeat)).toEqual({ choice, days });
  });

  it.each([
    ["none", 5, null],
    ["daily", 5, { every_days: 1 }],
    ["weekly", 5, { every_days: 7 }],
    ["monthly", 5, { every_months: 1 }],
    ["custom", 30, { every_days: 30 }],
    ["custom", 0, { every_days: 1 }],
    ["custom", Number.NaN, { every_days: 14 }],
  ] as const)("%s with %d days is sent as %o", (choice, days, repeat) => {
    expect(repeatOf(choice, days)).toEqual(repeat);
  });
});

describe("due dates", () => {
  it("stores a calendar day as its last local millisecond, and reads it back as the same day", () => {
    const ms = endOfLocalDay("2027-03-09");
    expect(ms).not.toBeNull();
    const date = new Date(ms!);
    expect([date.getFullYear(), date.getMonth(), date.getDate(), date.getHours(), date.getMinutes(), date.getSeconds(), date.getMilliseconds()]).toEqual([2027, 2, 9, 23, 59, 59, 999]);
    expect(new Date(ms! + 1).getDate()).toBe(10);
    expect(localDay(ms!)).toBe("2027-03-09");
    expect(endOfLocalDay("9 March")).toBeNull();
  });

  const now = new Date(2026, 11, 18, 12).getTime();
  it.each([
    [new Date(2026, 11, 20, 23, 59).getTime(), /^Due .*20/],
    [new Date(2026, 11, 15, 12).getTime(), /^3d overdue · was due .*15/],
    [now - 60_000, /^1d overdue · was due /],
    [new Date(2027, 0, 2).getTime(), /2027/],
  ])("due %d reads %s", (dueAt, text) => {
    expect(dueText(dueAt, now)).toMatch(text);
  });

  it("shows the year only for another year", () => {
    expect(dueText(new Date(2026, 11, 25).getTime(), now)).not.toMatch(/2026/);
  });
});

describe("payments", () => {
  it.each([
    [5, "₹5.00"],
    [9.5, "₹9.50"],
    [10, "₹10"],
    [125000, "₹1,25,000"],
  ])("₹ %d reads %s", (amount, text) => {
    expect(rupees(amount)).toBe(text);
  });

  it.each<[string, number | null, { amount: number } | { error: string }]>([
    ["500", null, { amount: 500 }],
    [" 500 ", 1000, { amount: 500 }],
    ["1000", 1000, { amount: 1000 }],
    ["1001", 1000, { error: "Enter a whole amount up to ₹1,000." }],
    ["0", 1000, { error: "Enter a whole amount up to ₹1,000." }],
    ["12.5", null, { error: "Enter a whole amount." }],
    ["", null, { error: "Enter a whole amount." }],
    ["-3", null, { error: "Enter a whole amount." }],
    ["500", 0, { error: "This account can't ask payments." }],
  ])("%j with limit %j", (text, limit, result) => {
    expect(paymentAmount(text, limit)).toEqual(result);
  });
});
