// A card-shaped placeholder, such as the sign-in card while its code loads.
import { cx } from "./cx";
import { LoadingRegion } from "./LoadingRegion";
import { Skeleton } from "./Skeleton";

export function CardSkeleton({ className, label }: { className?: string; label?: string }) {
  return (
    <LoadingRegion label={label} className={cx("w-full max-w-sm rounded-xl border border-border bg-card p-6 shadow-sm", className)}>
      <div className="flex flex-col gap-5">
        <div className="flex flex-col items-center gap-3">
          <Skeleton className="size-10 rounded-full" />
          <Skeleton className="h-5 w-40" />
          <Skeleton className="h-3.5 w-56" />
        </div>
        <div className="flex flex-col gap-2">
          <Skeleton className="h-3.5 w-16" />
          <Skeleton className="h-9 w-full" />
        </div>
        <div className="flex flex-col gap-2">
          <Skeleton className="h-3.5 w-20" />
          <Skeleton className="h-9 w-full" />
        </div>
        <Skeleton className="h-9 w-full" />
      </div>
    </LoadingRegion>
  );
}
