// The open folder of each profile, kept while the program runs: leaving the screen and coming
// back (or switching profile and back) finds the user where they were.
import { create } from "zustand";
import type { FolderKey } from "./folderKeys";

interface WorkspaceState {
  folders: Record<string, FolderKey | null>;
  setFolder(profileId: string, key: FolderKey | null): void;
}

export const useVaultWorkspaceStore = create<WorkspaceState>((set) => ({
  folders: {},
  setFolder: (profileId, key) => set((state) => ({ folders: { ...state.folders, [profileId]: key } })),
}));
