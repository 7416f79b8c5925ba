// Shared shapes of navigation: which screen is shown and what is selected in it.

export const APP_VIEWS = [
  "home",
  "chats",
  "tasks",
  "vault",
  "integrations",
  "workflows",
  "people",
  "pages",
  "plugin",
  "settings",
  "admin",
] as const;

export type AppView = (typeof APP_VIEWS)[number];

export type WorkflowsNav =
  | { kind: "list" }
  | { kind: "create" }
  | { kind: "detail"; workflowId: string }
  | { kind: "runs"; workflowId: string }
  | { kind: "run"; workflowId: string; runId: string };

export const SETTINGS_VIEWS = [
  "menu",
  "account",
  "appearance",
  "about",
  "passkeys",
  "api-keys",
  "assistant",
  "agent",
  "tasks",
  "notifications",
  "skills",
  "activity",
  "developer",
  "shortcuts",
] as const;

export type SettingsView = (typeof SETTINGS_VIEWS)[number];

/** Console tabs that are not about one staff user. */
export const ADMIN_TABS = [
  "overview",
  "people",
  "team",
  "limits",
  "workflows",
  "activity",
  "messages",
  "system",
  "access",
] as const;

export type AdminTab = (typeof ADMIN_TABS)[number];

/** Tabs of one user's page in the staff console; "account" is the page itself. */
export const STAFF_USER_TABS = ["account", "usage", "runs", "signins", "connections", "skills"] as const;

export type StaffUserTab = (typeof STAFF_USER_TABS)[number];

export function isOneOf<T extends string>(list: readonly T[], value: string): value is T {
  return (list as readonly string[]).includes(value);
}
