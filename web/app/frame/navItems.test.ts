import { describe, expect, it } from "vitest";
import type { AppView } from "../../navigation/types";
import { isNavItemActive, isStaffRole, visibleNavItems, type NavFacts, type NavItemId } from "./navItems";

const plain: NavFacts = { isStaff: false, hasPageSources: false, workflowsEnabled: false, hasOwnWorkflows: false };

describe("visibleNavItems", () => {
  it.each<{ name: string; facts: Partial<NavFacts>; items: string[] }>([
    { name: "the base entries", facts: {}, items: ["Velto", "Tasks", "People"] },
    { name: "Pages with a page source", facts: { hasPageSources: true }, items: ["Velto", "Tasks", "People", "Pages"] },
    { name: "Pages for staff without page sources", facts: { isStaff: true }, items: ["Velto", "Tasks", "People", "Pages"] },
    { name: "Workflows by the device flag", facts: { workflowsEnabled: true }, items: ["Velto", "Tasks", "People", "Workflows"] },
    { name: "Workflows by own workflows", facts: { hasOwnWorkflows: true }, items: ["Velto", "Tasks", "People", "Workflows"] },
    {
      name: "Pages directly after People, then Workflows",
      facts: { isStaff: true, hasPageSources: true, workflowsEnabled: true, hasOwnWorkflows: true },
      items: ["Velto", "Tasks", "People", "Pages", "Workflows"],
    },
  ])("$name", ({ facts, items }) => {
    expect(visibleNavItems({ ...plain, ...facts }).map((item) => item.label)).toEqual(items);
  });
});

describe("isNavItemActive", () => {
  it.each<[NavItemId, AppView, boolean]>([
    ["home", "home", true],
    ["home", "chats", false],
    ["tasks", "tasks", true],
    ["people", "people", true],
    ["people", "settings", false],
    ["pages", "pages", true],
    ["pages", "plugin", true],
    ["pages", "admin", true],
    ["workflows", "workflows", true],
    ["workflows", "pages", false],
    ["settings", "settings", true],
    ["settings", "home", false],
  ])("%s on %s: %s", (item, view, active) => {
    expect(isNavItemActive(item, view)).toBe(active);
  });
});

describe("isStaffRole", () => {
  it.each([
    ["admin", true],
    ["support", true],
    ["billing", true],
    ["user", false],
    ["Admin", false],
    [null, false],
    [undefined, false],
  ] as const)("%s: %s", (role, staff) => {
    expect(isStaffRole(role)).toBe(staff);
  });
});
