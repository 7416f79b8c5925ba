// The application frame while the session check runs: the sidebar (or, on narrow screens,
// the top bar) and an empty content area, so the real frame replaces it without a jump.
import { cx } from "./cx";
import { LoadingRegion } from "./LoadingRegion";
import { Skeleton } from "./Skeleton";

const NAV_ITEMS = 7;

export function FrameSkeleton({ sidebarCollapsed = false, label }: { sidebarCollapsed?: boolean; label?: string }) {
  return (
    <LoadingRegion label={label} className="flex h-full w-full flex-col bg-background md:flex-row">
      <div className="flex h-14 shrink-0 items-center gap-3 border-b border-border px-4 md:hidden">
        <Skeleton className="size-8" />
        <Skeleton className="h-4 w-28" />
      </div>
      <div
        className={cx(
          "hidden h-full shrink-0 flex-col gap-2 border-r border-border bg-sidebar p-3 md:flex",
          sidebarCollapsed ? "w-sidebar-collapsed items-center" : "w-sidebar",
        )}
      >
        <div className="mb-4 flex items-center gap-2 px-1 py-1">
          <Skeleton className="size-7 shrink-0 rounded-lg" />
          {!sidebarCollapsed && <Skeleton className="h-4 w-20" />}
        </div>
        {Array.from({ length: NAV_ITEMS }, (_, item) => (
          <div key={item} className="flex items-center gap-3 px-1 py-1.5">
            <Skeleton className="size-5 shrink-0" />
            {!sidebarCollapsed && <Skeleton className={cx("h-3.5", item % 2 ? "w-16" : "w-24")} />}
          </div>
        ))}
        <div className="mt-auto flex items-center gap-2 px-1">
          <Skeleton className="size-8 shrink-0 rounded-full" />
          {!sidebarCollapsed && <Skeleton className="h-3.5 w-24" />}
        </div>
      </div>
      <div className="flex-1" />
    </LoadingRegion>
  );
}
