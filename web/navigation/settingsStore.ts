import { create } from "zustand";
import { useAppStore } from "./appStore";
import type { SettingsView } from "./types";

// Which settings sub-view is open. It lives apart from the application store because only
// the settings screen changes it, but it follows that store: leaving settings brings the
// menu back, so the next visit starts from the top.

export interface SettingsState {
  view: SettingsView;
  /** A skills folder the skill book should open on, set by whoever sends the user there. */
  skillbookFocusFolder: string | null;
}

export interface SettingsActions {
  setView(view: SettingsView): void;
  /** Opens the settings screen on `view` in one step (one history entry, not two). */
  openSettings(view: SettingsView): void;
  setSkillbookFocusFolder(folder: string | null): void;
}

export const initialSettingsState: SettingsState = { view: "menu", skillbookFocusFolder: null };

export const useSettingsStore = create<SettingsState & SettingsActions>()((set) => ({
  ...initialSettingsState,
  setView: (view) => set({ view }),
  openSettings: (view) => {
    // The sub-view first: outside settings it does not change the address, so the
    // navigation that follows is the only step the history records.
    set({ view });
    if (useAppStore.getState().appView !== "settings") useAppStore.getState().navigate("settings");
  },
  setSkillbookFocusFolder: (folder) => set({ skillbookFocusFolder: folder }),
}));

useAppStore.subscribe((state, previous) => {
  if (previous.appView === "settings" && state.appView !== "settings") {
    useSettingsStore.setState({ view: "menu" });
  }
});
