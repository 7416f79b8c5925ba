// The shape of a screen while its code loads, so the screen replaces it without a jump.
import { ListSkeleton, Skeleton } from "../../ui";
import { LoadingRegion } from "../../ui/LoadingRegion";

export type SkeletonShape = "chat" | "list" | "board" | "cards" | "page" | "settings" | "console";

// Lists carry their own "Loading…" region; the shapes around them only add the title.
function Title() {
  return <Skeleton className="mb-6 h-7 w-40" />;
}

const CARDS = 6;
const SETTINGS_ROWS = 8;

export function ScreenSkeleton({ shape }: { shape: SkeletonShape }) {
  switch (shape) {
    case "chat":
      return (
        <LoadingRegion className="mx-auto flex h-full w-full max-w-3xl flex-col gap-4 p-6">
          <Skeleton className="h-4 w-2/3" />
          <Skeleton className="h-4 w-1/2 self-end" />
          <Skeleton className="h-4 w-3/5" />
          <Skeleton className="mt-auto h-24 w-full rounded-2xl" />
        </LoadingRegion>
      );
    case "board":
      return (
        <div className="flex flex-col p-6">
          <Title />
          <div className="mb-4 flex gap-2">
            {["w-24", "w-20", "w-16"].map((width) => (
              <Skeleton key={width} className={`h-8 ${width} rounded-full`} />
            ))}
          </div>
          <ListSkeleton rows={6} />
        </div>
      );
    case "cards":
      return (
        <LoadingRegion className="flex flex-col p-6">
          <Title />
          <div className="grid grid-cols-1 gap-4 sm:grid-cols-2 xl:grid-cols-3">
            {Array.from({ length: CARDS }, (_, card) => (
              <Skeleton key={card} className="h-36 rounded-xl" />
            ))}
          </div>
        </LoadingRegion>
      );
    case "page":
      return (
        <LoadingRegion className="h-full p-4">
          <Skeleton className="h-full w-full rounded-xl" />
        </LoadingRegion>
      );
    case "settings":
      return (
        <LoadingRegion className="mx-auto flex w-full max-w-2xl flex-col p-6">
          <Title />
          {Array.from({ length: SETTINGS_ROWS }, (_, row) => (
            <div key={row} className="flex items-center gap-3 border-b border-border py-3.5">
              <Skeleton className="size-5" />
              <Skeleton className={row % 2 ? "h-3.5 w-28" : "h-3.5 w-36"} />
            </div>
          ))}
        </LoadingRegion>
      );
    case "console":
      return (
        <div className="flex flex-col p-6">
          <Title />
          <div className="mb-6 grid grid-cols-2 gap-4 lg:grid-cols-4">
            {Array.from({ length: 4 }, (_, tile) => (
              <Skeleton key={tile} className="h-24 rounded-xl" />
            ))}
          </div>
          <ListSkeleton rows={5} />
        </div>
      );
    case "list":
      return (
        <div className="flex flex-col p-6">
          <Title />
          <ListSkeleton rows={8} />
        </div>
      );
  }
}
