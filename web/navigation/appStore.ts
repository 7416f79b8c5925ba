import { create } from "zustand";
import type { AdminTab, AppView, StaffUserTab, WorkflowsNav } from "./types";

// The one store that says which screen is shown, what is selected on it and which overlays
// are open. The address bar mirrors it (app/routing/hashRouting.ts); screens read and change
// it through the actions below so that selections never leak from one screen into another.

export interface AppState {
  appView: AppView;
  pluginSlug: string | null;
  accountSlug: string | null;
  contactId: string | null;
  taskId: string | null;
  stepId: string | null;
  workflowsNav: WorkflowsNav;
  staffUserId: string | null;
  staffUserTab: StaffUserTab;
  staffRunId: string | null;
  adminTab: AdminTab | null;
  adminEmailId: string | null;
  adminScreenId: string | null;
  taskLabel: string | null;
  stepLabel: string | null;
  workflowLabel: string | null;
  staffUserLabel: string | null;
  staffRunLabel: string | null;
  adminEmailLabel: string | null;
  adminScreenLabel: string | null;
  navDrawerOpen: boolean;
  tasksDropdownOpen: boolean;
  createProfileOpen: boolean;
  mobileBack: (() => void) | null;
  mobileTitle: string | null;
  mobileActionsSlot: HTMLElement | null;
  sidePanelSlot: HTMLElement | null;
  mobileTitleSlot: HTMLElement | null;
  pendingHomePrompt: string | null;
  pendingHomeThread: string | null;
  pendingVaultUpload: boolean;
  pendingVoice: boolean;
  pendingMeeting: boolean;
  pendingScan: boolean;
}

export interface StaffUserTarget {
  userId: string;
  label?: string | null;
  tab?: StaffUserTab;
  runId?: string | null;
  runLabel?: string | null;
}

export interface AppActions {
  navigate(view: AppView): void;
  navigateToAccount(slug: string | null): void;
  navigateToContact(contactId: string | null): void;
  navigateToTask(
    taskId: string | null,
    stepId?: string | null,
    taskLabel?: string | null,
    stepLabel?: string | null,
  ): void;
  navigateToPlugin(slug: string): void;
  navigateToStaffUser(target: StaffUserTarget): void;
  setAdminTab(tab: AdminTab | null): void;
  openAdminEmail(emailId: string, label?: string | null): void;
  openAdminScreen(screenId: string | null, label?: string | null): void;
  setWorkflowsNav(nav: WorkflowsNav): void;
  setWorkflowLabel(label: string | null): void;
  openHomeThread(threadId: string): void;
  setNavDrawerOpen(open: boolean): void;
  setTasksDropdownOpen(open: boolean): void;
  toggleTasksDropdown(): void;
  setCreateProfileOpen(open: boolean): void;
  setMobileHeader(title: string | null, back: (() => void) | null): void;
  setMobileActionsSlot(element: HTMLElement | null): void;
  setSidePanelSlot(element: HTMLElement | null): void;
  setMobileTitleSlot(element: HTMLElement | null): void;
  requestHomePrompt(prompt: string): void;
  consumeHomePrompt(): string | null;
  consumeHomeThread(): string | null;
  requestVaultUpload(): void;
  consumeVaultUpload(): boolean;
  requestVoice(): void;
  consumeVoice(): boolean;
  requestMeeting(): void;
  consumeMeeting(): boolean;
  requestScan(): void;
  consumeScan(): boolean;
}

export type AppStore = AppState & AppActions;

/** What `navigate` puts back: every selection and label, the drawer and the mobile header. */
const navigationDefaults = {
  pluginSlug: null,
  accountSlug: null,
  contactId: null,
  taskId: null,
  stepId: null,
  workflowsNav: { kind: "list" } as WorkflowsNav,
  staffUserId: null,
  staffUserTab: "account" as StaffUserTab,
  staffRunId: null,
  adminTab: null,
  adminEmailId: null,
  adminScreenId: null,
  taskLabel: null,
  stepLabel: null,
  workflowLabel: null,
  staffUserLabel: null,
  staffRunLabel: null,
  adminEmailLabel: null,
  adminScreenLabel: null,
  navDrawerOpen: false,
  mobileBack: null,
  mobileTitle: null,
} satisfies Partial<AppState>;

// The staff console shows one thing at a time (a tab, an e-mail or a user), so choosing one
// clears the others; otherwise the address would keep pointing at the previous choice.
const adminSelectionDefaults = {
  staffUserId: null,
  staffUserTab: "account" as StaffUserTab,
  staffRunId: null,
  staffUserLabel: null,
  staffRunLabel: null,
  adminTab: null,
  adminEmailId: null,
  adminEmailLabel: null,
} satisfies Partial<AppState>;

export const initialAppState: AppState = {
  appView: "home",
  ...navigationDefaults,
  tasksDropdownOpen: false,
  createProfileOpen: false,
  mobileActionsSlot: null,
  sidePanelSlot: null,
  mobileTitleSlot: null,
  pendingHomePrompt: null,
  pendingHomeThread: null,
  pendingVaultUpload: false,
  pendingVoice: false,
  pendingMeeting: false,
  pendingScan: false,
};

type OneShotFlag = "pendingVaultUpload" | "pendingVoice" | "pendingMeeting" | "pendingScan";

/** The changes `navigate(view)` makes to `state`. */
export function navigationTo(state: AppState, view: AppView): Partial<AppState> {
  return {
    ...navigationDefaults,
    appView: view,
    tasksDropdownOpen: view === "home" ? state.tasksDropdownOpen : false,
  };
}

export const useAppStore = create<AppStore>()((set, get) => {
  const navigate = (view: AppView) => set((state) => navigationTo(state, view));

  // Switching view and selection together: from another screen this is a full navigation;
  // on the same screen only the selection changes (and the drawer closes), so the screen
  // keeps its own header and overlays. One update either way, so the address (and the
  // history) never sees the half-way state of a view without its selection.
  const select = (view: AppView, selection: Partial<AppState>) =>
    set((state) => ({
      ...(state.appView === view ? {} : navigationTo(state, view)),
      ...selection,
      navDrawerOpen: false,
    }));

  const consumeFlag = (flag: OneShotFlag): boolean => {
    if (!get()[flag]) return false;
    set({ [flag]: false } as Pick<AppState, OneShotFlag>);
    return true;
  };

  return {
    ...initialAppState,
    navigate,
    navigateToAccount: (slug) => select("integrations", { accountSlug: slug }),
    navigateToContact: (contactId) => select("chats", { contactId }),
    navigateToTask: (taskId, stepId = null, taskLabel = null, stepLabel = null) =>
      select("tasks", { taskId, stepId: taskId ? stepId : null, taskLabel, stepLabel }),
    navigateToPlugin: (slug) => select("plugin", { pluginSlug: slug }),
    navigateToStaffUser: ({ userId, label = null, tab = "account", runId = null, runLabel = null }) =>
      select("admin", {
        ...adminSelectionDefaults,
        staffUserId: userId,
        staffUserLabel: label,
        staffUserTab: runId ? "runs" : tab,
        staffRunId: runId,
        staffRunLabel: runId ? runLabel : null,
      }),
    setAdminTab: (tab) => select("admin", { ...adminSelectionDefaults, adminTab: tab }),
    openAdminEmail: (emailId, label = null) =>
      select("admin", {
        ...adminSelectionDefaults,
        adminTab: "messages",
        adminEmailId: emailId,
        adminEmailLabel: label,
      }),
    openAdminScreen: (screenId, label = null) =>
      select("pages", { adminScreenId: screenId, adminScreenLabel: screenId ? label : null }),
    setWorkflowsNav: (nav) => select("workflows", { workflowsNav: nav }),
    setWorkflowLabel: (label) => set({ workflowLabel: label }),
    openHomeThread: (threadId) =>
      set((state) => ({ ...navigationTo(state, "home"), pendingHomeThread: threadId })),
    setNavDrawerOpen: (open) => set({ navDrawerOpen: open }),
    setTasksDropdownOpen: (open) => set({ tasksDropdownOpen: open }),
    toggleTasksDropdown: () => set((state) => ({ tasksDropdownOpen: !state.tasksDropdownOpen })),
    setCreateProfileOpen: (open) => set({ createProfileOpen: open }),
    setMobileHeader: (title, back) => set({ mobileTitle: title, mobileBack: back }),
    setMobileActionsSlot: (element) => set({ mobileActionsSlot: element }),
    setSidePanelSlot: (element) => set({ sidePanelSlot: element }),
    setMobileTitleSlot: (element) => set({ mobileTitleSlot: element }),
    requestHomePrompt: (prompt) => set({ pendingHomePrompt: prompt }),
    consumeHomePrompt: () => {
      const prompt = get().pendingHomePrompt;
      if (prompt !== null) set({ pendingHomePrompt: null });
      return prompt;
    },
    consumeHomeThread: () => {
      const threadId = get().pendingHomeThread;
      if (threadId !== null) set({ pendingHomeThread: null });
      return threadId;
    },
    requestVaultUpload: () => set({ pendingVaultUpload: true }),
    consumeVaultUpload: () => consumeFlag("pendingVaultUpload"),
    requestVoice: () => set({ pendingVoice: true }),
    consumeVoice: () => consumeFlag("pendingVoice"),
    requestMeeting: () => set({ pendingMeeting: true }),
    consumeMeeting: () => consumeFlag("pendingMeeting"),
    requestScan: () => set({ pendingScan: true }),
    consumeScan: () => consumeFlag("pendingScan"),
  };
});
