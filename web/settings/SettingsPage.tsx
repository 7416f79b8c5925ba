// The Settings screen. Its sub-view lives in the settings store so other screens (and the
// address bar) can open one; a sub-view this version cannot show falls back to the menu.
import { ArrowLeft } from "lucide-react";
import { useSettingsStore } from "../navigation/settingsStore";
import { SETTINGS_TITLES } from "./settingsTitles";
import type { SettingsView } from "../navigation/types";
import { IconButton } from "../ui";
import { AboutSettings } from "./AboutSettings";
import { DeveloperSettings } from "./DeveloperSettings";
import { useDeveloperUnlocked } from "./developerUnlock";
import { SettingsMenu } from "./SettingsMenu";

/** The sub-view actually shown for the stored one. */
export function shownSettingsView(view: SettingsView, developerUnlocked: boolean): SettingsView {
  if (view === "about") return "about";
  if (view === "developer" && developerUnlocked) return "developer";
  return "menu";
}

export default function SettingsPage() {
  const stored = useSettingsStore((state) => state.view);
  const setView = useSettingsStore((state) => state.setView);
  const view = shownSettingsView(stored, useDeveloperUnlocked());

  return (
    <div className="mx-auto flex w-full max-w-2xl flex-col gap-6 px-4 py-6">
      <header className="flex items-center gap-2">
        {view !== "menu" && <IconButton label="Back to Settings" icon={<ArrowLeft />} onClick={() => setView("menu")} />}
        <h1 className="text-xl font-semibold text-foreground">{SETTINGS_TITLES[view]}</h1>
      </header>
      {view === "developer" ? <DeveloperSettings /> : view === "about" ? <AboutSettings /> : <SettingsMenu />}
    </div>
  );
}
