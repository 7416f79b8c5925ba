// The pager under a list: rows per page, the page it is on, and the way to the others. The
// page buttons are left out when everything fits on one page.
import { useId } from "react";
import { Button } from "../ui";
import { inputClassName } from "../ui/inputStyles";
import { pageSizeText, pageText, PAGE_SIZES } from "./listView";

export interface PagingProps {
  page: number;
  pages: number;
  perPage: number;
  onPage(page: number): void;
  onPerPage(perPage: number): void;
}

export function Paging({ page, pages, perPage, onPage, onPerPage }: PagingProps) {
  const sizeId = useId();
  return (
    <div className="flex flex-wrap items-center justify-between gap-3 pt-3 text-sm text-muted-foreground">
      <div className="flex items-center gap-2">
        <label htmlFor={sizeId} className="whitespace-nowrap">
          Rows per page
        </label>
        <select
          id={sizeId}
          value={perPage}
          onChange={(event) => onPerPage(Number(event.target.value))}
          className={inputClassName(false, "h-8 w-auto pr-8")}
        >
          {PAGE_SIZES.map((size) => (
            <option key={size} value={size}>
              {pageSizeText(size)}
            </option>
          ))}
        </select>
      </div>
      {pages > 1 ? (
        <div className="flex items-center gap-2">
          <Button variant="outline" size="sm" disabled={page <= 1} onClick={() => onPage(page - 1)}>
            Previous
          </Button>
          <span aria-live="polite">{pageText(page, pages)}</span>
          <Button variant="outline" size="sm" disabled={page >= pages} onClick={() => onPage(page + 1)}>
            Next
          </Button>
        </div>
      ) : null}
    </div>
  );
}
