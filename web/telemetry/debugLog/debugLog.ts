// This page's debug log: the file exists only inside the desktop shell.
import { isDesktopShell } from "../../platform/shell/native";
import { isDebugModeEnabled, onDebugModeChange } from "./debugMode";
import { shellLogFile } from "./logFile";
import { createDebugLog } from "./pipeline";

export const debugLog = createDebugLog({ file: isDesktopShell() ? shellLogFile : null, isEnabled: isDebugModeEnabled });

// Turning debug mode off empties what the view shows; what reached the files stays there.
onDebugModeChange((on) => {
  if (!on) debugLog.forget();
});
