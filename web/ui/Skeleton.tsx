import type { ComponentPropsWithRef } from "react";
import { cx } from "./cx";

/** A placeholder block in the shape of content that is still loading; size it with classes. */
export function Skeleton({ className, ...props }: ComponentPropsWithRef<"div">) {
  return <div aria-hidden="true" className={cx("animate-pulse rounded-md bg-muted", className)} {...props} />;
}
