import { describe, expect, it } from "vitest";
import { settingsEdits, settingsFormOf, type TaskSettingsForm } from "./taskEdits";
import { endOfLocalDay } from "./taskText";

const before: TaskSettingsForm = settingsFormOf({ id: "t", title: "Rent", description: "flat", category: "home", priority: 1, repeat: { every_days: 30 } });

describe("the settings dialog's edits", () => {
  it("reads a 30-day repeat back as every few days with 30", () => {
    expect([before.repeat, before.days]).toEqual(["custom", 30]);
  });

  it.each<[string, Partial<TaskSettingsForm>, unknown[]]>([
    ["nothing changed", {}, []],
    ["a blank title is not sent", { title: "  " }, []],
    ["title trimmed", { title: " Rent due " }, [{ action: "edit_title_description", fields: { title: "Rent due" } }]],
    ["blank description becomes null", { description: " " }, [{ action: "edit_title_description", fields: { description: null } }]],
    ["category to none is not sent", { category: "__none__" }, []],
    ["priority", { priority: 3 }, [{ action: "edit_title_description", fields: { priority: 3 } }]],
    ["repeat off", { repeat: "none" }, [{ action: "edit_due_date", fields: { repeat: null } }]],
    [
      "due day and weekly",
      { due: "2027-02-01", repeat: "weekly", title: "X" },
      [
        { action: "edit_title_description", fields: { title: "X" } },
        { action: "edit_due_date", fields: { due_at: endOfLocalDay("2027-02-01"), repeat: { every_days: 7 } } },
      ],
    ],
  ])("%s", (_name, change, edits) => {
    expect(settingsEdits(before, { ...before, ...change })).toEqual(edits);
  });
});
