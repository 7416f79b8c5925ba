// Which entries the navigation offers and which one is lit. Pure, so the rules can be read
// (and tested) apart from the sidebar and drawer that draw them.
import type { AppView } from "../../navigation/types";

export type NavItemId = "home" | "tasks" | "people" | "pages" | "workflows" | "settings";

export interface NavItem {
  id: NavItemId;
  label: string;
  /** The screen the item opens. */
  view: AppView;
}

export const NAV_ITEMS: Record<NavItemId, NavItem> = {
  home: { id: "home", label: "Velto", view: "home" },
  tasks: { id: "tasks", label: "Tasks", view: "tasks" },
  people: { id: "people", label: "People", view: "people" },
  pages: { id: "pages", label: "Pages", view: "pages" },
  workflows: { id: "workflows", label: "Workflows", view: "workflows" },
  settings: { id: "settings", label: "Settings", view: "settings" },
};

/** What decides whether the optional entries appear. */
export interface NavFacts {
  isStaff: boolean;
  hasPageSources: boolean;
  /** The device flag "velto:workflows-enabled". */
  workflowsEnabled: boolean;
  hasOwnWorkflows: boolean;
}

const STAFF_ROLES = new Set(["admin", "support", "billing"]);

export function isStaffRole(role: string | null | undefined): boolean {
  return role != null && STAFF_ROLES.has(role);
}

/** The main entries in order; Settings sits apart at the bottom and is always there. */
export function visibleNavItems(facts: NavFacts): NavItem[] {
  const items: NavItem[] = [NAV_ITEMS.home, NAV_ITEMS.tasks, NAV_ITEMS.people];
  if (facts.hasPageSources || facts.isStaff) items.push(NAV_ITEMS.pages);
  if (facts.workflowsEnabled || facts.hasOwnWorkflows) items.push(NAV_ITEMS.workflows);
  return items;
}

// Page screens (a page source) and the staff console are reached from the Pages list, so
// Pages stays lit while either is open.
export function isNavItemActive(item: NavItemId, appView: AppView): boolean {
  if (item === "pages") return appView === "pages" || appView === "plugin" || appView === "admin";
  return NAV_ITEMS[item].view === appView;
}

/** The badge's spoken words; visible badges show only the number. */
export function waitingLabel(count: number): string {
  return `${count} waiting`;
}
