import type { SettingsView } from "../navigation/types";

// Titles of the settings sub-views, shared by the settings screen's header and the breadcrumbs.
export const SETTINGS_TITLES: Record<SettingsView, string> = {
  menu: "Settings",
  account: "Account",
  appearance: "Appearance",
  about: "About",
  passkeys: "Passkeys",
  "api-keys": "API keys",
  assistant: "AI model",
  agent: "Agent",
  tasks: "Tasks",
  notifications: "Notifications",
  skills: "Skills",
  activity: "Activity",
  developer: "Developer",
  shortcuts: "Keyboard shortcuts",
};
