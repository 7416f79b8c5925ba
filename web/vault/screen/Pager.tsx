// Under a list of more than one page: where we are, and the way to the pages around it.
import { ChevronLeft, ChevronRight } from "lucide-react";
import { IconButton } from "../../ui";
import { pageCaption, pageCount } from "./pager";

export function Pager({ page, total, onPage }: { page: number; total: number; onPage(page: number): void }) {
  const pages = pageCount(total);
  if (pages <= 1) return null;
  return (
    <nav aria-label="File pages" className="flex items-center justify-between gap-3 pt-3 text-sm text-muted-foreground">
      <span>{pageCaption(page, total)}</span>
      <div className="flex items-center gap-2">
        <IconButton label="Previous page" icon={<ChevronLeft />} size="sm" disabled={page <= 1} onClick={() => onPage(page - 1)} />
        <span>
          {page} / {pages}
        </span>
        <IconButton label="Next page" icon={<ChevronRight />} size="sm" disabled={page >= pages} onClick={() => onPage(page + 1)} />
      </div>
    </nav>
  );
}
