// Lists show 50 items a page. A page number belongs to the place and search it was chosen
// in: opening another folder or changing the search starts at page 1 again.

export const PAGE_SIZE = 50;

export interface PageChoice {
  page: number;
  /** The open folder and search text the page was chosen for. */
  scope: string;
}

export function pageCount(total: number): number {
  return Math.max(1, Math.ceil(total / PAGE_SIZE));
}

/** The page to show: the chosen one while its scope holds, never past the last page. */
export function currentPage(choice: PageChoice, scope: string, total: number): number {
  const page = choice.scope === scope ? choice.page : 1;
  return Math.min(Math.max(1, page), pageCount(total));
}

export function pageSlice<T>(list: readonly T[], page: number): T[] {
  return list.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE);
}

/** "51–100 of 120". */
export function pageCaption(page: number, total: number): string {
  const first = total === 0 ? 0 : (page - 1) * PAGE_SIZE + 1;
  const last = Math.min(total, page * PAGE_SIZE);
  return `${first}–${last} of ${total}`;
}
