// The settings menu. This version has the About view and, once unlocked, Developer under
// "Advanced"; the other sections arrive with their own screens.
import { ChevronDown, ChevronRight, Code } from "lucide-react";
import { useState } from "react";
import { useSettingsStore } from "../navigation/settingsStore";
import { SignOutButton } from "../account/SignOutButton";
import { Button, cx } from "../ui";
import { useDeveloperUnlocked } from "./developerUnlock";

export function SettingsMenu() {
  const setView = useSettingsStore((state) => state.setView);
  const unlocked = useDeveloperUnlocked();
  const [advancedOpen, setAdvancedOpen] = useState(false);

  return (
    <div className="flex flex-col gap-6">
      {unlocked && (
        <div className="flex flex-col gap-1">
          <button
            type="button"
            aria-expanded={advancedOpen}
            onClick={() => setAdvancedOpen((open) => !open)}
            className="flex items-center gap-2 rounded-lg px-2 py-2 text-left text-sm font-medium text-foreground hover:bg-muted"
          >
            {advancedOpen ? <ChevronDown className="size-4" /> : <ChevronRight className="size-4" />}
            Advanced
          </button>
          {advancedOpen && (
            <ul className="flex flex-col pl-6">
              <li>
                <button
                  type="button"
                  onClick={() => setView("developer")}
                  className={cx("flex w-full items-center gap-2 rounded-lg px-2 py-2 text-left text-sm text-foreground hover:bg-muted")}
                >
                  <Code className="size-4" aria-hidden="true" />
                  Developer
                </button>
              </li>
            </ul>
          )}
        </div>
      )}
      <footer className="flex items-center justify-between gap-2 border-t border-border pt-4 text-sm text-muted-foreground">
        <span>Velto {__VELTO_VERSION__}</span>
        <div className="flex items-center gap-1">
          <Button size="sm" variant="ghost" onClick={() => setView("about")}>
            About
          </Button>
          <SignOutButton />
        </div>
      </footer>
    </div>
  );
}
