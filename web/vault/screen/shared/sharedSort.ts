// Ordering the "Shared with me" table by a column. Without a chosen column the rows keep the
// list's own order (newest first); names compare without regard to case.
import { categoryLabel } from "../../itemView";
import type { IncomingShareView } from "../../types";

export type SharedColumn = "name" | "folder";
export interface SharedSort {
  column: SharedColumn;
  ascending: boolean;
}

/** The "Folder" column: the category's label, or "—" for a single shared item. */
export const folderCell = (row: IncomingShareView) => (row.category ? categoryLabel(row.category) : "—");

export function sortShares(rows: readonly IncomingShareView[], sort: SharedSort | null): IncomingShareView[] {
  if (!sort) return [...rows];
  const key = sort.column === "name" ? (row: IncomingShareView) => row.title : folderCell;
  const direction = sort.ascending ? 1 : -1;
  return [...rows].sort((a, b) => direction * key(a).localeCompare(key(b), undefined, { sensitivity: "base" }));
}

/** A click on a column header: ascending first, then descending, on the same column. */
export function nextSort(current: SharedSort | null, column: SharedColumn): SharedSort {
  return current?.column === column ? { column, ascending: !current.ascending } : { column, ascending: true };
}

/** Who a shared item comes from, as the viewer's subtitle names them. */
export const sharerOfRow = (row: IncomingShareView) => row.sharedByEmail || row.sharedByName || row.sharedBy.slice(0, 12);
