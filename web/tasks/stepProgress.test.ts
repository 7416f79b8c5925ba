import { describe, expect, it } from "vitest";
import { finishedLastStep, openStepCount, progressText, stepListing } from "./stepProgress";
import type { Task } from "./types";

const t = (id: string, state: string, steps: Task[] = []): Task => ({ id, title: id, state, steps });

describe("step progress", () => {
  it.each<[string, Task, string, number]>([
    ["a single open task", t("a", "open"), "Not done yet", 0],
    ["a single finished task", t("a", "done"), "Done", 0],
    ["flat steps", t("a", "open", [t("1", "done"), t("2", "open"), t("3", "open")]), "1 of 3 steps done", 2],
    ["dismissed steps are off the plan", t("a", "open", [t("1", "done"), t("2", "dropped"), t("3", "open")]), "1 of 2 steps done", 1],
    [
      "a step with steps counts its leaves",
      t("a", "open", [t("1", "open", [t("1.1", "done"), t("1.2", "open")]), t("2", "done")]),
      "2 of 3 steps done",
      2,
    ],
    ["only dismissed steps: the task itself", t("a", "open", [t("1", "dropped")]), "Not done yet", 0],
  ])("%s", (_name, task, text, open) => {
    expect(progressText(task)).toBe(text);
    expect(openStepCount(task)).toBe(open);
  });

  it.each<[string, Task, Task, boolean]>([
    ["last of several finished", t("a", "open", [t("1", "done"), t("2", "open")]), t("a", "open", [t("1", "done"), t("2", "done")]), true],
    ["one step only", t("a", "open", [t("1", "open")]), t("a", "open", [t("1", "done")]), false],
    ["still one open", t("a", "open", [t("1", "open"), t("2", "open")]), t("a", "open", [t("1", "done"), t("2", "open")]), false],
    ["already all done", t("a", "open", [t("1", "done"), t("2", "done")]), t("a", "open", [t("1", "done"), t("2", "done")]), false],
  ])("all done after a change: %s", (_name, before, after, expected) => {
    expect(finishedLastStep(before, after)).toBe(expected);
  });

  it.each<[string, number, number, boolean, number, number, number]>([
    ["five steps all show", 3, 2, false, 3, 0, 2],
    ["eight open, first five", 8, 1, false, 5, 3, 1],
    ["eight open, all asked for", 8, 1, true, 8, 0, 1],
    ["six steps, four open", 4, 2, false, 4, 0, 2],
  ])("%s", (_name, openCount, doneCount, showAll, shown, hidden, finished) => {
    const steps = [...Array.from({ length: doneCount }, (_, i) => t(`d${i}`, "done")), ...Array.from({ length: openCount }, (_, i) => t(`o${i}`, "open"))];
    const listing = stepListing(t("job", "open", steps), showAll);
    expect([listing.open.length, listing.hiddenOpen, listing.finished.length]).toEqual([shown, hidden, finished]);
    expect(listing.open.every((step) => step.state === "open")).toBe(true);
  });
});
