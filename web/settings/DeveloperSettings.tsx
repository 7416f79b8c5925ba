// The developer sub-view: the debug mode switch, hiding the section again, and while debug
// mode is on the runtime logs below.
import { Button, Switch } from "../ui";
import { setDebugModeEnabled } from "../telemetry/debugLog/debugMode";
import { useSettingsStore } from "../navigation/settingsStore";
import { setDeveloperUnlocked } from "./developerUnlock";
import { RuntimeLogs } from "./RuntimeLogs";
import { SettingsRow } from "./SettingsRow";
import { useDebugMode } from "./useDebugLog";

export function DeveloperSettings() {
  const debugMode = useDebugMode();
  const setView = useSettingsStore((state) => state.setView);
  return (
    <div className="flex flex-col gap-6">
      <Switch
        label="Debug mode"
        description="Record logs, requests, and app events while enabled."
        checked={debugMode}
        onCheckedChange={setDebugModeEnabled}
      />
      <SettingsRow
        title="Hide developer settings"
        description="Remove this section from Advanced. Re-enable it by tapping the version on the About screen."
      >
        <Button
          size="sm"
          variant="secondary"
          onClick={() => {
            setDeveloperUnlocked(false);
            setView("menu");
          }}
        >
          Hide
        </Button>
      </SettingsRow>
      {debugMode && <RuntimeLogs />}
    </div>
  );
}
