// Rows of a list that is still loading: an icon, a title and a meta line each.
import { cx } from "./cx";
import { LoadingRegion } from "./LoadingRegion";
import { Skeleton } from "./Skeleton";

// Varied title widths so the placeholder reads as a list, not as stripes.
const TITLE_WIDTHS = ["w-2/5", "w-3/5", "w-1/2", "w-2/3", "w-1/3"];

export function ListSkeleton({ rows = 5, className, label }: { rows?: number; className?: string; label?: string }) {
  return (
    <LoadingRegion label={label} className={cx("flex flex-col divide-y divide-border", className)}>
      {Array.from({ length: rows }, (_, row) => (
        <div key={row} className="flex items-center gap-3 py-3">
          <Skeleton className="size-8 shrink-0 rounded-lg" />
          <div className="flex flex-1 flex-col gap-1.5">
            <Skeleton className={cx("h-3.5", TITLE_WIDTHS[row % TITLE_WIDTHS.length])} />
            <Skeleton className="h-3 w-24" />
          </div>
        </div>
      ))}
    </LoadingRegion>
  );
}
