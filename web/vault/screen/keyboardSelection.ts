// Arrow keys over the open view: folder entries come first (a grid, so Up and Down jump a
// row), then items (a list, so every arrow steps by one). The selection stops at the ends.

export type Arrow = "ArrowUp" | "ArrowDown" | "ArrowLeft" | "ArrowRight";

export interface EntryLayout {
  folderCount: number;
  itemCount: number;
  /** Folder entries per row: 1 in the list layout. */
  columns: number;
}

/** The index of the entry selected after `arrow`; null when there is nothing to select. */
export function nextSelection(current: number | null, arrow: Arrow, { folderCount, itemCount, columns }: EntryLayout): number | null {
  const total = folderCount + itemCount;
  if (total === 0) return null;
  const last = total - 1;
  if (current === null || current > last) return arrow === "ArrowUp" || arrow === "ArrowLeft" ? last : 0;
  if (arrow === "ArrowRight") return Math.min(last, current + 1);
  if (arrow === "ArrowLeft") return Math.max(0, current - 1);

  const inFolders = current < folderCount;
  if (arrow === "ArrowDown") {
    if (!inFolders) return Math.min(last, current + 1);
    const lastRow = Math.floor((folderCount - 1) / columns);
    // From the last row of tiles Down goes on to the first item; from any other row to the
    // same column below, or the last tile when the row below is shorter.
    if (Math.floor(current / columns) === lastRow) return itemCount > 0 ? folderCount : current;
    return Math.min(folderCount - 1, current + columns);
  }
  // ArrowUp: from the first item back into the tiles, to the last one.
  if (!inFolders) return current - 1;
  return current - columns >= 0 ? current - columns : current;
}

/** Tiles per row as the grid draws them: 3, 4 from 640 px, 6 from 1024 px. */
export function gridColumns(layout: "grid" | "table", width: number): number {
  if (layout === "table") return 1;
  if (width >= 1024) return 6;
  if (width >= 640) return 4;
  return 3;
}
