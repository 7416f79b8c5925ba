// Folders as tiles or as rows, remembered on this device. Narrow windows start with rows.
import { readPreference, writePreference } from "../../ui";

export type FolderLayout = "grid" | "table";

export const FOLDER_LAYOUT_KEY = "velto:vault-folder-layout";
export const ORGANIZE_DISMISSED_KEY = "velto:context-organize-onboarding-dismissed";

export function readFolderLayout(width: number): FolderLayout {
  const stored = readPreference(FOLDER_LAYOUT_KEY);
  if (stored === "grid" || stored === "table") return stored;
  return width < 1024 ? "table" : "grid";
}

export function writeFolderLayout(layout: FolderLayout): void {
  writePreference(FOLDER_LAYOUT_KEY, layout);
}
