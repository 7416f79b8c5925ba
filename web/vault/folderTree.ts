// Folders as the tree the screens draw. A folder whose parent is not among the loaded ones
// stands at the top rather than vanishing.
import type { FolderNode, FolderRecord } from "./types";

export function compareSiblings(a: FolderRecord, b: FolderRecord): number {
  return (a.position ?? 0) - (b.position ?? 0) || a.name.localeCompare(b.name);
}

export function buildFolderTree(folders: readonly FolderRecord[]): FolderNode[] {
  const nodes = new Map<string, FolderNode>();
  for (const folder of folders) nodes.set(folder.id, { folder, children: [] });
  const roots: FolderNode[] = [];
  for (const node of nodes.values()) {
    const parent = node.folder.parent_id ? nodes.get(node.folder.parent_id) : undefined;
    // A parent that is the folder itself would make it unreachable from the top.
    if (parent && parent !== node) parent.children.push(node);
    else roots.push(node);
  }
  const sort = (list: FolderNode[]) => {
    list.sort((a, b) => compareSiblings(a.folder, b.folder));
    list.forEach((node) => sort(node.children));
  };
  sort(roots);
  return roots;
}

/** The ids of a folder and of every folder below it. */
export function subtreeIds(node: FolderNode): string[] {
  return [node.folder.id, ...node.children.flatMap(subtreeIds)];
}
