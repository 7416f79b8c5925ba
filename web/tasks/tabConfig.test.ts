import { describe, expect, it } from "vitest";
import {
  addSavedTab,
  canHide,
  defaultTabConfig,
  deleteTab,
  differsFromSaved,
  hideTab,
  moveTab,
  openTabOf,
  parseOpenTab,
  parseTabConfig,
  renameTab,
  savedTabFrom,
  savedTabSummary,
  visibleTabs,
} from "./tabConfig";
import { tabCount } from "./tabCounts";
import type { SavedTab, TabConfig } from "./types";

const saved = (id: string, change: Partial<SavedTab> = {}): SavedTab => ({
  id,
  label: id,
  base: "all",
  search: "",
  categories: [],
  people: [],
  with: "anyone",
  ...change,
});

describe("reading a stored tab configuration", () => {
  it.each<[string, string | null, boolean, TabConfig]>([
    ["nothing stored", null, false, defaultTabConfig()],
    ["unreadable text", "{oops", false, defaultTabConfig()],
    ["not an object", "42", false, defaultTabConfig()],
    [
      "old shape: todo and done renamed, done shown again",
      JSON.stringify({ order: ["done", "todo", "all"], hidden: ["done", "all"], saved: [] }),
      true,
      { order: ["finished", "needs_you", "all", "working"], hidden: ["all"], saved: [] },
    ],
    [
      "old saved tab: one category becomes a list, __none__ becomes none, old base renamed",
      JSON.stringify({ order: ["saved_a"], hidden: [], saved: [{ id: "saved_a", label: "Mine", base: "todo", category: "__none__" }] }),
      true,
      { order: ["saved_a", "needs_you", "working", "all", "finished"], hidden: [], saved: [saved("saved_a", { label: "Mine", base: "needs_you", categories: ["none"] })] },
    ],
    [
      "ids that no longer exist dropped, missing ones appended",
      JSON.stringify({ order: ["gone", "working", "saved_x", "working"], hidden: ["gone"], saved: [] }),
      false,
      { order: ["working", "needs_you", "all", "finished"], hidden: [], saved: [] },
    ],
    [
      "every tab hidden: the first one shows",
      JSON.stringify({ order: ["working", "needs_you", "all", "finished"], hidden: ["needs_you", "working", "all", "finished"], saved: [] }),
      false,
      { order: ["working", "needs_you", "all", "finished"], hidden: ["needs_you", "all", "finished"], saved: [] },
    ],
    [
      "a saved tab with Velto on a base other than Working loses it; broken ones are dropped",
      JSON.stringify({ order: [], hidden: [], saved: [{ id: "saved_v", label: "V", base: "all", with: "velto" }, { id: "saved_b", base: "nowhere" }, "x"] }),
      false,
      { order: ["needs_you", "working", "all", "finished", "saved_v"], hidden: [], saved: [saved("saved_v", { label: "V" })] },
    ],
  ])("%s", (_name, text, legacy, expected) => {
    expect(parseTabConfig(text, legacy)).toEqual(expected);
  });

  it.each([
    ["todo", true, "needs_you"],
    ["done", true, "finished"],
    ["done", false, "done"],
    ["", true, null],
  ])("the open tab %j (old shape: %s) reads as %j", (text, legacy, expected) => {
    expect(parseOpenTab(text, legacy)).toBe(expected);
  });
});

describe("the tab strip", () => {
  const config: TabConfig = {
    order: ["needs_you", "all", "working", "saved_a", "finished"],
    hidden: ["all"],
    saved: [saved("saved_a")],
  };

  it.each<[string, "left" | "right", string[]]>([
    ["working", "left", ["working", "all", "needs_you", "saved_a", "finished"]],
    ["needs_you", "right", ["working", "all", "needs_you", "saved_a", "finished"]],
    ["saved_a", "right", ["needs_you", "all", "working", "finished", "saved_a"]],
    ["needs_you", "left", config.order],
    ["finished", "right", config.order],
    ["all", "left", config.order],
  ])("moving %s %s swaps it with its visible neighbour", (id, side, order) => {
    expect(moveTab(config, id, side).order).toEqual(order);
  });

  it("never hides the only visible tab", () => {
    let one: TabConfig = defaultTabConfig();
    for (const id of ["needs_you", "working"]) one = hideTab(one, id);
    expect(visibleTabs(one)).toEqual(["finished"]);
    expect(canHide(one, "finished")).toBe(false);
    expect(hideTab(one, "finished")).toBe(one);
  });

  it.each<[string | null, string]>([
    ["saved_a", "saved_a"],
    ["all", "needs_you"],
    ["saved_gone", "needs_you"],
    [null, "needs_you"],
  ])("asked for %j, the open tab is %j", (wanted, open) => {
    expect(openTabOf(config, wanted)).toBe(open);
  });

  it("adds a saved tab last, renames it only to a non-blank name, and deleting it drops it from the order", () => {
    const added = addSavedTab(defaultTabConfig(), saved("saved_b"));
    expect(added.order.at(-1)).toBe("saved_b");
    expect(renameTab(added, "saved_b", "  ").saved[0].label).toBe("saved_b");
    expect(renameTab(added, "saved_b", " Clients ").saved[0].label).toBe("Clients");
    const gone = deleteTab({ ...added, hidden: ["all", "saved_b"] }, "saved_b");
    expect(gone).toEqual(defaultTabConfig());
  });

  it.each([
    ["needs_you", 7],
    ["working", 3],
    ["all", 12],
    ["finished", null],
    ["saved_a", 4],
  ])("tab %s counts %j", (id, expected) => {
    expect(tabCount(id, { needs_you: 7, waiting: 2, working: 3 }, id === "saved_a" ? 4 : undefined)).toBe(expected);
  });
});

describe("saved tabs", () => {
  it.each<[SavedTab["base"], "velto" | "anyone"]>([
    ["working", "velto"],
    ["all", "anyone"],
    ["needs_you", "anyone"],
  ])("made on %s with Velto keeps %s", (base, kept) => {
    const tab = savedTabFrom({ label: " Mine ", base, search: " gst ", categories: [], people: [], with: "velto" }, "saved_1");
    expect(tab).toMatchObject({ label: "Mine", search: "gst", with: kept });
  });

  it.each([
    ["same filters in another order", { search: " gst ", categories: ["b", "a"], people: ["u2", "u1"], with: "anyone" as const }, false],
    ["other words", { search: "tax", categories: ["a", "b"], people: ["u1", "u2"], with: "anyone" as const }, true],
    ["a category fewer", { search: "gst", categories: ["a"], people: ["u1", "u2"], with: "anyone" as const }, true],
    ["another person", { search: "gst", categories: ["a", "b"], people: ["u1", "u3"], with: "anyone" as const }, true],
  ])("%s differs: %s", (_name, view, differs) => {
    const tab = saved("saved_a", { search: "gst", categories: ["a", "b"], people: ["u1", "u2"] });
    expect(differsFromSaved(tab, view)).toBe(differs);
  });

  it.each([
    [saved("s", { base: "working", search: " GST " }), "Priya", "Tax", "Working · Priya · Tax · “GST”"],
    [saved("s"), "", "", "All"],
  ])("summary of %o", (tab, who, categories, text) => {
    expect(savedTabSummary(tab, who, categories)).toBe(text);
  });
});
