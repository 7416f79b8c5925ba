import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { Window } from "happy-dom";
import { initialAppState, useAppStore } from "../../navigation/appStore";
import { silently, startHashRouting } from "./hashRouting";
import { initialSettingsState, useSettingsStore } from "../../navigation/settingsStore";

let happy: Window;
let win: globalThis.Window;
let stop: (() => void) | null = null;

const store = () => useAppStore.getState();

function open(url: string): void {
  happy = new Window({ url });
  win = happy as unknown as globalThis.Window;
}

function start(): void {
  stop = startHashRouting(win);
}

/** Walks the history and waits for the browser's popstate to reach the router. */
function go(delta: number): Promise<void> {
  return new Promise((resolve) => {
    win.addEventListener("popstate", () => resolve(), { once: true });
    win.history.go(delta);
  });
}

beforeEach(() => {
  useAppStore.setState(initialAppState);
  useSettingsStore.setState(initialSettingsState);
});

afterEach(async () => {
  stop?.();
  stop = null;
  await happy.happyDOM.close();
});

describe("first mount", () => {
  it("sets the stores from an address that has a hash, without adding an entry", () => {
    open("https://app.test/#/workflows/abc%20d/runs/r1");
    start();
    expect(store().appView).toBe("workflows");
    expect(store().workflowsNav).toEqual({ kind: "run", workflowId: "abc d", runId: "r1" });
    expect(win.history.length).toBe(1);
    expect(win.location.hash).toBe("#/workflows/abc%20d/runs/r1");
  });

  it("sets the settings sub-view from the address", () => {
    open("https://app.test/#/settings/notifications");
    start();
    expect(store().appView).toBe("settings");
    expect(useSettingsStore.getState().view).toBe("notifications");
  });

  it("without a hash writes \"#/\" in place", () => {
    open("https://app.test/");
    start();
    expect(win.location.hash).toBe("#/");
    expect(win.history.length).toBe(1);
  });

  it("without a hash pushes the view the store already shows, so back leads home", async () => {
    open("https://app.test/");
    store().navigateToAccount("gmail");
    start();
    expect(win.location.hash).toBe("#/accounts/gmail");
    expect(win.history.length).toBe(2);
    await go(-1);
    expect(win.location.hash).toBe("#/");
    expect(store().appView).toBe("home");
  });
});

describe("store changes", () => {
  beforeEach(() => {
    open("https://app.test/#/");
    start();
  });

  it("push one entry per different address, from either store", () => {
    store().navigate("people");
    expect(win.location.hash).toBe("#/people");
    store().navigate("settings");
    useSettingsStore.getState().setView("api-keys");
    expect(win.location.hash).toBe("#/settings/api-keys");
    expect(win.history.length).toBe(4);
  });

  it.each([
    { name: "a run of a workflow", run: () => store().setWorkflowsNav({ kind: "run", workflowId: "w", runId: "r" }), hash: "#/workflows/w/runs/r" },
    { name: "a task step", run: () => store().navigateToTask("t1", "s1"), hash: "#/tasks/t1/s1" },
    { name: "a staff user's tab", run: () => store().navigateToStaffUser({ userId: "u1", tab: "usage" }), hash: "#/admin/u1/usage" },
    { name: "a settings sub-view", run: () => useSettingsStore.getState().openSettings("shortcuts"), hash: "#/settings/shortcuts" },
  ])("open $name from another screen as one entry", ({ run, hash }) => {
    store().navigate("people");
    const length = win.history.length;
    run();
    expect(win.location.hash).toBe(hash);
    expect(win.history.length).toBe(length + 1);
  });

  it("that leave the address as it is add nothing", () => {
    store().navigateToTask("t1");
    const length = win.history.length;
    store().setNavDrawerOpen(true);
    store().navigateToTask("t1", null, "Pay rent");
    store().setMobileHeader("Pay rent", null);
    expect(win.history.length).toBe(length);
  });

  it("inside a silent block replace the current entry", () => {
    store().navigateToTask("t1", "s1");
    const length = win.history.length;
    silently(() => store().navigateToTask("t1"));
    expect(win.location.hash).toBe("#/tasks/t1");
    expect(win.history.length).toBe(length);
    // Outside the block pushing resumes.
    store().navigate("vault");
    expect(win.history.length).toBe(length + 1);
  });

  it("stop when routing is stopped", () => {
    stop?.();
    stop = null;
    store().navigate("vault");
    expect(win.location.hash).toBe("#/");
  });
});

describe("back and forward", () => {
  it("set the stores from the address without adding entries", async () => {
    open("https://app.test/#/");
    start();
    store().setWorkflowsNav({ kind: "run", workflowId: "abc d", runId: "r1" });
    store().navigate("settings");
    useSettingsStore.getState().setView("shortcuts");
    expect(win.history.length).toBe(4);

    await go(-1);
    expect(store().appView).toBe("settings");
    expect(useSettingsStore.getState().view).toBe("menu");
    await go(-1);
    expect(store().appView).toBe("workflows");
    expect(store().workflowsNav).toEqual({ kind: "run", workflowId: "abc d", runId: "r1" });
    expect(useSettingsStore.getState().view).toBe("menu");
    await go(2);
    expect(store().appView).toBe("settings");
    expect(useSettingsStore.getState().view).toBe("shortcuts");

    expect(win.history.length).toBe(4);
    expect(win.location.hash).toBe("#/settings/shortcuts");
  });

  it("to an address that is another spelling of the shown screen keep the screen's state", async () => {
    open("https://app.test/#/settings/people");
    start();
    expect(store().appView).toBe("people");
    store().setNavDrawerOpen(true);
    expect(win.history.length).toBe(1);
    store().navigate("vault");
    await go(-1);
    expect(store().appView).toBe("people");
    expect(win.history.length).toBe(2);
  });
});
