// Whether the wide layout's sidebar is expanded. Open unless the user collapsed it: anything
// but "false" (including storage that cannot be read) means open.
import { readPreference, writePreference } from "../../ui/preferenceStorage";

export const SIDEBAR_OPEN_KEY = "velto.sidebar.open";

export function readSidebarOpen(): boolean {
  return readPreference(SIDEBAR_OPEN_KEY) !== "false";
}

export function writeSidebarOpen(open: boolean): void {
  writePreference(SIDEBAR_OPEN_KEY, open ? "true" : "false");
}
