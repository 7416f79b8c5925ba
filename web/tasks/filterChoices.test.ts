import { describe, expect, it } from "vitest";
import { categoryButtonText, categoryRows, peopleButtonText, toggleCategory } from "./filterChoices";

describe("the category filter", () => {
  const rows = categoryRows(
    [
      { slug: "work", label: "Work" },
      { slug: "general", label: "General" },
      { slug: "misc", label: " general " },
      { slug: "tax-gst", label: "Tax & GST" },
    ],
    [
      { slug: "none", count: 4 },
      { slug: "general", count: 1 },
      { slug: "work", count: 2 },
      { slug: "home", count: 5 },
    ],
  );

  it("merges general and none into one row and keeps slugs only counted", () => {
    expect(rows).toEqual([
      { key: "none", label: "General", slugs: ["none", "general", "misc"], count: 5 },
      { key: "home", label: "home", slugs: ["home"], count: 5 },
      { key: "tax-gst", label: "Tax & GST", slugs: ["tax-gst"], count: 0 },
      { key: "work", label: "Work", slugs: ["work"], count: 2 },
    ]);
  });

  it.each<[string[], string]>([
    [[], "Every category"],
    [["work"], "Work"],
    [["none", "general", "misc"], "General"],
    [["work", "home"], "2 categories"],
  ])("chosen %o reads %s", (chosen, text) => {
    expect(categoryButtonText(chosen, rows)).toBe(text);
  });

  it("chooses and clears the General row's slugs together", () => {
    const on = toggleCategory(["work"], rows[0]);
    expect(on).toEqual(["work", "none", "general", "misc"]);
    expect(toggleCategory(on, rows[0])).toEqual(["work"]);
  });
});

describe("the people filter", () => {
  it.each<[string[], boolean, string]>([
    [[], false, "Everyone"],
    [["Priya"], false, "Priya"],
    [["Priya", "Arjun"], false, "2 people"],
    [[], true, "Velto"],
  ])("%o with Velto %s reads %s", (names, velto, text) => {
    expect(peopleButtonText(names, velto)).toBe(text);
  });
});
