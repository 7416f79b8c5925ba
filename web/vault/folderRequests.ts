// The user's folders: a tree the items can be placed in.
import { request } from "../platform/http/request";
import { jsonBody } from "./jsonBody";
import { queryString } from "./queryString";
import type { FolderRecord } from "./types";

const FOLDERS_PAGE_SIZE = 100;
const folderPath = (id: string) => `/folders/${encodeURIComponent(id)}`;

/** Every folder; pages are read until one is empty or the last one came. */
export async function listAllFolders(): Promise<FolderRecord[]> {
  const folders: FolderRecord[] = [];
  for (let page = 1; ; page++) {
    const query = queryString({ per_page: FOLDERS_PAGE_SIZE, sort_by: "position", order: "asc", page });
    const { data } = await request<{ items?: FolderRecord[]; total_pages?: number }>("dataFiling", `/folders${query}`);
    const items = data?.items ?? [];
    folders.push(...items);
    if (items.length === 0 || page >= (data?.total_pages ?? page)) return folders;
  }
}

export async function createFolder(name: string, parentId: string | null): Promise<FolderRecord | undefined> {
  const { data } = await request<FolderRecord>("dataFiling", "/folders", jsonBody("POST", { name, parent_id: parentId }));
  return data;
}

export async function renameFolder(id: string, name: string): Promise<FolderRecord | undefined> {
  const { data } = await request<FolderRecord>("dataFiling", folderPath(id), jsonBody("PUT", { name }));
  return data;
}

export async function moveFolder(id: string, parentId: string | null): Promise<FolderRecord | undefined> {
  const { data } = await request<FolderRecord>("dataFiling", `${folderPath(id)}/parent`, jsonBody("PUT", { parent_id: parentId }));
  return data;
}

export interface FolderDeletion {
  deletedFolders: number;
  deletedItems: number;
}

export async function deleteFolder(id: string): Promise<FolderDeletion> {
  const { data } = await request<{ deleted_folders?: number; deleted_items?: number }>("dataFiling", folderPath(id), {
    method: "DELETE",
  });
  return { deletedFolders: data?.deleted_folders ?? 0, deletedItems: data?.deleted_items ?? 0 };
}

/** Puts an item in a folder; null hands it back to filing by category. */
export async function placeItem(itemId: string, folderId: string | null): Promise<void> {
  await request("dataFiling", 
    `/resources/vault_item/${encodeURIComponent(itemId)}/placement`,
    jsonBody("PUT", { folder_id: folderId }),
  );
}
