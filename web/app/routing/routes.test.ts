import { describe, expect, it } from "vitest";
import { buildHash, homeRoute, parseHash, type Route } from "./routes";

// Each case: an address, the route it stands for (fields beyond the home defaults), and the
// address that route builds back to ("same" when the address is already the canonical one).
const cases: Array<{ hash: string; route: Partial<Route>; builds: string | "same" }> = [
  { hash: "#/", route: { appView: "home" }, builds: "same" },
  { hash: "", route: { appView: "home" }, builds: "#/" },
  { hash: "#", route: { appView: "home" }, builds: "#/" },
  { hash: "#/nowhere/else", route: { appView: "home" }, builds: "#/" },
  { hash: "#/chats", route: { appView: "chats" }, builds: "same" },
  { hash: "#/chats/c%2F1", route: { appView: "chats", contactId: "c/1" }, builds: "same" },
  { hash: "#/tasks", route: { appView: "tasks" }, builds: "same" },
  { hash: "#/tasks/t1", route: { appView: "tasks", taskId: "t1" }, builds: "same" },
  { hash: "#/tasks/t1/s2", route: { appView: "tasks", taskId: "t1", stepId: "s2" }, builds: "same" },
  { hash: "#/people", route: { appView: "people" }, builds: "same" },
  { hash: "#/settings/people", route: { appView: "people" }, builds: "#/people" },
  { hash: "#/saved", route: { appView: "vault" }, builds: "same" },
  { hash: "#/accounts", route: { appView: "integrations" }, builds: "same" },
  { hash: "#/accounts/gmail", route: { appView: "integrations", accountSlug: "gmail" }, builds: "same" },
  { hash: "#/workflows", route: { appView: "workflows", workflowsNav: { kind: "list" } }, builds: "same" },
  { hash: "#/workflows/create", route: { appView: "workflows", workflowsNav: { kind: "create" } }, builds: "same" },
  {
    hash: "#/workflows/create/edit",
    route: { appView: "workflows", workflowsNav: { kind: "detail", workflowId: "create" } },
    builds: "same",
  },
  {
    hash: "#/workflows/w1/edit",
    route: { appView: "workflows", workflowsNav: { kind: "detail", workflowId: "w1" } },
    builds: "same",
  },
  { hash: "#/workflows/w1", route: { appView: "workflows", workflowsNav: { kind: "runs", workflowId: "w1" } }, builds: "same" },
  {
    hash: "#/workflows/w1/runs",
    route: { appView: "workflows", workflowsNav: { kind: "runs", workflowId: "w1" } },
    builds: "#/workflows/w1",
  },
  {
    hash: "#/workflows/abc%20d/runs/r1",
    route: { appView: "workflows", workflowsNav: { kind: "run", workflowId: "abc d", runId: "r1" } },
    builds: "same",
  },
  { hash: "#/pages", route: { appView: "pages" }, builds: "same" },
  { hash: "#/pages/admin/usage", route: { appView: "pages", adminScreenId: "usage" }, builds: "same" },
  { hash: "#/w/notes-app", route: { appView: "plugin", pluginSlug: "notes-app" }, builds: "same" },
  { hash: "#/w", route: { appView: "home" }, builds: "#/" },
  { hash: "#/settings", route: { appView: "settings", settingsView: "menu" }, builds: "same" },
  { hash: "#/settings/api-keys", route: { appView: "settings", settingsView: "api-keys" }, builds: "same" },
  { hash: "#/settings/shortcuts", route: { appView: "settings", settingsView: "shortcuts" }, builds: "same" },
  { hash: "#/settings/unknown", route: { appView: "settings", settingsView: "menu" }, builds: "#/settings" },
  { hash: "#/admin", route: { appView: "admin" }, builds: "same" },
  { hash: "#/admin/limits", route: { appView: "admin", adminTab: "limits" }, builds: "same" },
  { hash: "#/admin/messages", route: { appView: "admin", adminTab: "messages" }, builds: "same" },
  {
    hash: "#/admin/messages/welcome",
    route: { appView: "admin", adminTab: "messages", adminEmailId: "welcome" },
    builds: "same",
  },
  { hash: "#/admin/u1", route: { appView: "admin", staffUserId: "u1", staffUserTab: "account" }, builds: "same" },
  { hash: "#/admin/u1/account", route: { appView: "admin", staffUserId: "u1", staffUserTab: "account" }, builds: "#/admin/u1" },
  { hash: "#/admin/u1/signins", route: { appView: "admin", staffUserId: "u1", staffUserTab: "signins" }, builds: "same" },
  { hash: "#/admin/u1/bogus", route: { appView: "admin", staffUserId: "u1", staffUserTab: "account" }, builds: "#/admin/u1" },
  {
    hash: "#/admin/u1/runs/r9",
    route: { appView: "admin", staffUserId: "u1", staffUserTab: "runs", staffRunId: "r9" },
    builds: "same",
  },
  // What parsing ignores: the leading "#" alone, empty segments and a query.
  { hash: "/tasks/t1", route: { appView: "tasks", taskId: "t1" }, builds: "#/tasks/t1" },
  { hash: "#tasks//t1/", route: { appView: "tasks", taskId: "t1" }, builds: "#/tasks/t1" },
  { hash: "#/accounts/gmail?from=mail&x=1/2", route: { appView: "integrations", accountSlug: "gmail" }, builds: "#/accounts/gmail" },
  // A segment that is not valid percent-encoding is used as written (and encoded on the way out).
  { hash: "#/chats/50%off", route: { appView: "chats", contactId: "50%off" }, builds: "#/chats/50%25off" },
];

describe("hash routes", () => {
  it.each(cases)("$hash", ({ hash, route, builds }) => {
    const parsed = parseHash(hash);
    expect(parsed).toEqual({ ...homeRoute, ...route });
    const built = buildHash(parsed);
    expect(built).toBe(builds === "same" ? hash : builds);
    // The built address is canonical: reading it again gives the same route.
    expect(parseHash(built)).toEqual(parsed);
  });

  it("writes a staff user's run even when a tab is set, and ignores steps without a task", () => {
    expect(buildHash({ ...homeRoute, appView: "admin", staffUserId: "u 1", staffUserTab: "usage", staffRunId: "r" })).toBe(
      "#/admin/u%201/runs/r",
    );
    expect(buildHash({ ...homeRoute, appView: "tasks", stepId: "s1" })).toBe("#/tasks");
    expect(buildHash({ ...homeRoute, appView: "plugin" })).toBe("#/");
  });
});
