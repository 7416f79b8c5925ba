import { describe, expect, it } from "vitest";
import { endOfLocalDay } from "./taskText";
import { madeText, newTaskBody, NO_CATEGORY, submitLabel, type NewTaskForm } from "./newTaskBody";

const blank: NewTaskForm = { title: "", description: "", steps: [], assignee: null, due: "", category: NO_CATEGORY, priority: 0 };

describe("the new task's body", () => {
  it.each<[string, Partial<NewTaskForm>, object]>([
    ["title only", { title: "  Rent  " }, { title: "Rent", priority: 0 }],
    ["blank description and steps left out", { title: "A", description: "   ", steps: [" ", ""] }, { title: "A", priority: 0 }],
    [
      "everything",
      { title: "A", description: " d ", steps: [" one ", "", "two"], assignee: "u2", due: "2027-01-05", category: "tax", priority: 2 },
      { title: "A", priority: 2, description: "d", steps: [{ title: "one" }, { title: "two" }], user: "u2", due_at: endOfLocalDay("2027-01-05"), category: "tax" },
    ],
  ])("%s", (_name, change, body) => {
    expect(newTaskBody({ ...blank, ...change })).toEqual(body);
  });

  it.each([
    [null, "Make task", "Made"],
    ["Priya", "Make and assign to Priya", "Made and assigned to Priya"],
  ])("assigned to %j", (name, label, toast) => {
    expect(submitLabel(name)).toBe(label);
    expect(madeText(name)).toBe(toast);
  });
});
