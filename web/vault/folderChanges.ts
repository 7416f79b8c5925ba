// Folder changes and the lists each of them makes stale: a new or renamed folder changes only
// the folders; a move or a delete also changes where items are listed.
import type { QueryClient } from "@tanstack/react-query";
import { createFolder, deleteFolder, moveFolder, renameFolder, type FolderDeletion } from "./folderRequests";
import { invalidateFolders, invalidateFoldersAndItems } from "./vaultKeys";
import type { FolderRecord } from "./types";

export async function addFolder(client: QueryClient, profileId: string, name: string, parentId: string | null) {
  const folder = await createFolder(name, parentId);
  await invalidateFolders(client, profileId);
  return folder;
}

export async function renameFolderTo(client: QueryClient, profileId: string, folderId: string, name: string) {
  const folder = await renameFolder(folderId, name);
  await invalidateFolders(client, profileId);
  return folder;
}

export async function moveFolderUnder(
  client: QueryClient,
  profileId: string,
  folderId: string,
  parentId: string | null,
): Promise<FolderRecord | undefined> {
  const folder = await moveFolder(folderId, parentId);
  await invalidateFoldersAndItems(client, profileId);
  return folder;
}

export async function removeFolder(client: QueryClient, profileId: string, folderId: string): Promise<FolderDeletion> {
  const counts = await deleteFolder(folderId);
  await invalidateFoldersAndItems(client, profileId);
  return counts;
}
