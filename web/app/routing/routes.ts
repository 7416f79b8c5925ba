import {
  ADMIN_TABS,
  SETTINGS_VIEWS,
  STAFF_USER_TABS,
  isOneOf,
  type AdminTab,
  type AppView,
  type SettingsView,
  type StaffUserTab,
  type WorkflowsNav,
} from "../../navigation/types";

// The address bar as a hash route "#/<segments>", both ways. Pure functions: hashRouting.ts
// binds them to the stores and the browser history.

/** Everything the address carries: the application store's routed fields plus the settings sub-view. */
export interface Route {
  appView: AppView;
  contactId: string | null;
  taskId: string | null;
  stepId: string | null;
  accountSlug: string | null;
  workflowsNav: WorkflowsNav;
  adminScreenId: string | null;
  pluginSlug: string | null;
  settingsView: SettingsView;
  adminTab: AdminTab | null;
  adminEmailId: string | null;
  staffUserId: string | null;
  staffUserTab: StaffUserTab;
  staffRunId: string | null;
}

export const homeRoute: Route = {
  appView: "home",
  contactId: null,
  taskId: null,
  stepId: null,
  accountSlug: null,
  workflowsNav: { kind: "list" },
  adminScreenId: null,
  pluginSlug: null,
  settingsView: "menu",
  adminTab: null,
  adminEmailId: null,
  staffUserId: null,
  staffUserTab: "account",
  staffRunId: null,
};

function decodeSegment(segment: string): string {
  try {
    return decodeURIComponent(segment);
  } catch {
    // A stray "%" in a hand-typed address: the text itself is the best guess.
    return segment;
  }
}

function splitHash(hash: string): string[] {
  const path = hash.split("?")[0].replace(/^#/, "");
  return path
    .split("/")
    .filter((segment) => segment !== "")
    .map(decodeSegment);
}

const at = (segments: string[], index: number): string | null => segments[index] ?? null;

function parseWorkflows(segments: string[]): WorkflowsNav {
  const [, id, action, runId] = segments;
  if (id === undefined) return { kind: "list" };
  if (id === "create" && action === undefined) return { kind: "create" };
  if (action === "edit") return { kind: "detail", workflowId: id };
  if (action === "runs" && runId !== undefined) return { kind: "run", workflowId: id, runId };
  return { kind: "runs", workflowId: id };
}

function parseAdmin(segments: string[]): Route {
  const [, first, second, third] = segments;
  const route: Route = { ...homeRoute, appView: "admin" };
  if (first === undefined) return route;
  if (isOneOf(ADMIN_TABS, first)) {
    if (first === "messages" && second !== undefined) return { ...route, adminTab: "messages", adminEmailId: second };
    return { ...route, adminTab: first };
  }
  const user = { ...route, staffUserId: first };
  if (second === "runs" && third !== undefined) return { ...user, staffUserTab: "runs", staffRunId: third };
  if (second !== undefined && isOneOf(STAFF_USER_TABS, second)) return { ...user, staffUserTab: second };
  return user;
}

/** The route an address stands for; anything unknown leads home. */
export function parseHash(hash: string): Route {
  const segments = splitHash(hash);
  const route = (appView: AppView, extra: Partial<Route> = {}): Route => ({ ...homeRoute, appView, ...extra });
  switch (segments[0]) {
    case "chats":
      return route("chats", { contactId: at(segments, 1) });
    case "tasks": {
      const taskId = at(segments, 1);
      return route("tasks", { taskId, stepId: taskId ? at(segments, 2) : null });
    }
    case "people":
      return route("people");
    case "saved":
      return route("vault");
    case "accounts":
      return route("integrations", { accountSlug: at(segments, 1) });
    case "workflows":
      return route("workflows", { workflowsNav: parseWorkflows(segments) });
    case "pages":
      return route("pages", { adminScreenId: segments[1] === "admin" ? at(segments, 2) : null });
    case "w": {
      const slug = at(segments, 1);
      return slug ? route("plugin", { pluginSlug: slug }) : route("home");
    }
    case "settings": {
      const sub = segments[1];
      if (sub === "people") return route("people");
      return route("settings", { settingsView: sub !== undefined && isOneOf(SETTINGS_VIEWS, sub) ? sub : "menu" });
    }
    case "admin":
      return parseAdmin(segments);
    default:
      return route("home");
  }
}

function hashOf(...segments: Array<string | null>): string {
  const present = segments.filter((segment): segment is string => segment !== null && segment !== "");
  return "#/" + present.map(encodeURIComponent).join("/");
}

function workflowsHash(nav: WorkflowsNav): string {
  switch (nav.kind) {
    case "list":
      return hashOf("workflows");
    case "create":
      return hashOf("workflows", "create");
    case "detail":
      return hashOf("workflows", nav.workflowId, "edit");
    case "runs":
      return hashOf("workflows", nav.workflowId);
    case "run":
      return hashOf("workflows", nav.workflowId, "runs", nav.runId);
  }
}

function adminHash(route: Route): string {
  if (route.staffUserId) {
    if (route.staffRunId) return hashOf("admin", route.staffUserId, "runs", route.staffRunId);
    return hashOf("admin", route.staffUserId, route.staffUserTab === "account" ? null : route.staffUserTab);
  }
  if (route.adminEmailId) return hashOf("admin", "messages", route.adminEmailId);
  return hashOf("admin", route.adminTab);
}

/** The address for a route, writing only the segments that apply. */
export function buildHash(route: Route): string {
  switch (route.appView) {
    case "home":
      return "#/";
    case "chats":
      return hashOf("chats", route.contactId);
    case "tasks":
      return route.taskId ? hashOf("tasks", route.taskId, route.stepId) : hashOf("tasks");
    case "people":
      return hashOf("people");
    case "vault":
      return hashOf("saved");
    case "integrations":
      return hashOf("accounts", route.accountSlug);
    case "workflows":
      return workflowsHash(route.workflowsNav);
    case "pages":
      return route.adminScreenId ? hashOf("pages", "admin", route.adminScreenId) : hashOf("pages");
    case "plugin":
      return route.pluginSlug ? hashOf("w", route.pluginSlug) : "#/";
    case "settings":
      return hashOf("settings", route.settingsView === "menu" ? null : route.settingsView);
    case "admin":
      return adminHash(route);
  }
}
