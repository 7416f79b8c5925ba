import { beforeEach, describe, expect, it } from "vitest";
import { initialAppState, useAppStore } from "./appStore";
import { initialSettingsState, useSettingsStore } from "./settingsStore";

const store = () => useAppStore.getState();

beforeEach(() => {
  useAppStore.setState(initialAppState);
  useSettingsStore.setState(initialSettingsState);
});

describe("navigate", () => {
  it("resets every selection, label, the drawer, the mobile header and the workflows sub-screen", () => {
    const back = () => {};
    useAppStore.setState({
      appView: "workflows",
      workflowsNav: { kind: "run", workflowId: "w", runId: "r" },
      workflowLabel: "Digest",
      contactId: "c",
      taskId: "t",
      stepId: "s",
      taskLabel: "Task",
      staffUserId: "u",
      staffUserTab: "runs",
      adminScreenId: "x",
      navDrawerOpen: true,
      mobileBack: back,
      mobileTitle: "Digest",
      createProfileOpen: true,
      pendingHomePrompt: "hello",
      pendingScan: true,
    });
    store().navigate("vault");
    const state = store();
    expect(state).toMatchObject({
      ...initialAppState,
      appView: "vault",
      // Overlays the user opened and one-shot requests are not selections: they stay.
      createProfileOpen: true,
      pendingHomePrompt: "hello",
      pendingScan: true,
    });
  });

  it.each([
    { to: "home", dropdownStays: true },
    { to: "tasks", dropdownStays: false },
  ] as const)("from home to $to keeps the tasks dropdown open: $dropdownStays", ({ to, dropdownStays }) => {
    useAppStore.setState({ tasksDropdownOpen: true });
    store().navigate(to);
    expect(store().tasksDropdownOpen).toBe(dropdownStays);
  });
});

describe("selection actions", () => {
  it.each([
    { name: "navigateToAccount", view: "integrations", run: () => store().navigateToAccount("gmail"), expected: { accountSlug: "gmail" } },
    { name: "navigateToContact", view: "chats", run: () => store().navigateToContact("c1"), expected: { contactId: "c1" } },
    {
      name: "navigateToTask",
      view: "tasks",
      run: () => store().navigateToTask("t1", "s1", "Pay rent", "Confirm"),
      expected: { taskId: "t1", stepId: "s1", taskLabel: "Pay rent", stepLabel: "Confirm" },
    },
    { name: "navigateToPlugin", view: "plugin", run: () => store().navigateToPlugin("notes"), expected: { pluginSlug: "notes" } },
    {
      name: "navigateToStaffUser",
      view: "admin",
      run: () => store().navigateToStaffUser({ userId: "u1", label: "ada@example.com", runId: "r1", runLabel: "Run 1" }),
      expected: { staffUserId: "u1", staffUserLabel: "ada@example.com", staffUserTab: "runs", staffRunId: "r1", staffRunLabel: "Run 1" },
    },
    { name: "setAdminTab", view: "admin", run: () => store().setAdminTab("limits"), expected: { adminTab: "limits" } },
    {
      name: "openAdminEmail",
      view: "admin",
      run: () => store().openAdminEmail("welcome", "Welcome"),
      expected: { adminTab: "messages", adminEmailId: "welcome", adminEmailLabel: "Welcome" },
    },
    {
      name: "openAdminScreen",
      view: "pages",
      run: () => store().openAdminScreen("usage", "Usage"),
      expected: { adminScreenId: "usage", adminScreenLabel: "Usage" },
    },
    {
      name: "setWorkflowsNav",
      view: "workflows",
      run: () => store().setWorkflowsNav({ kind: "detail", workflowId: "w1" }),
      expected: { workflowsNav: { kind: "detail", workflowId: "w1" } },
    },
  ])("$name from another screen navigates there and selects", ({ view, run, expected }) => {
    useAppStore.setState({ appView: "people", mobileTitle: "People", navDrawerOpen: true, tasksDropdownOpen: true });
    run();
    expect(store()).toMatchObject({ appView: view, mobileTitle: null, navDrawerOpen: false, tasksDropdownOpen: false, ...expected });
  });

  it("on the same screen changes only the selection and closes the drawer", () => {
    const back = () => {};
    store().navigateToTask("t1", null, "Pay rent");
    useAppStore.setState({ mobileTitle: "Pay rent", mobileBack: back, navDrawerOpen: true });
    store().navigateToTask("t2", "s1", "Book flights", "Compare");
    expect(store()).toMatchObject({
      appView: "tasks",
      taskId: "t2",
      stepId: "s1",
      taskLabel: "Book flights",
      stepLabel: "Compare",
      mobileTitle: "Pay rent",
      mobileBack: back,
      navDrawerOpen: false,
    });
  });

  it("in the staff console a tab, an e-mail and a user replace one another", () => {
    store().navigateToStaffUser({ userId: "u1", tab: "usage" });
    store().setAdminTab("people");
    expect(store()).toMatchObject({ adminTab: "people", staffUserId: null, staffUserTab: "account" });
    store().openAdminEmail("welcome");
    store().navigateToStaffUser({ userId: "u2" });
    expect(store()).toMatchObject({ staffUserId: "u2", staffUserTab: "account", adminTab: null, adminEmailId: null });
  });
});

describe("one-shot requests", () => {
  it.each([
    ["VaultUpload", () => store().requestVaultUpload(), () => store().consumeVaultUpload()],
    ["Voice", () => store().requestVoice(), () => store().consumeVoice()],
    ["Meeting", () => store().requestMeeting(), () => store().consumeMeeting()],
    ["Scan", () => store().requestScan(), () => store().consumeScan()],
  ] as const)("%s is consumed exactly once", (_name, request, consume) => {
    expect(consume()).toBe(false);
    request();
    expect(consume()).toBe(true);
    expect(consume()).toBe(false);
  });

  it("openHomeThread goes home and hands the thread over once", () => {
    store().navigateToContact("c1");
    store().openHomeThread("ch-42");
    expect(store().appView).toBe("home");
    expect(store().contactId).toBeNull();
    expect(store().consumeHomeThread()).toBe("ch-42");
    expect(store().consumeHomeThread()).toBeNull();
  });

  it("a pending prompt is handed over once", () => {
    store().requestHomePrompt("Summarise my week");
    expect(store().consumeHomePrompt()).toBe("Summarise my week");
    expect(store().consumeHomePrompt()).toBeNull();
  });
});

describe("settings store", () => {
  it("goes back to the menu when settings are left, and only then", () => {
    store().navigate("settings");
    useSettingsStore.getState().setView("shortcuts");
    store().navigate("settings");
    expect(useSettingsStore.getState().view).toBe("shortcuts");
    store().navigate("home");
    expect(useSettingsStore.getState().view).toBe("menu");
  });
});
