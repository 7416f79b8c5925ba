import type { ComponentPropsWithRef } from "react";
import { cx } from "./cx";

/**
 * A placeholder block in the shape of content that is still loading; size it with classes.
 * It pulses three times and then holds still: a wait that long is not sped up by motion, and
 * an endless pulse keeps the engine drawing every frame, over a core's worth of work where
 * the page is drawn without a GPU.
 */
export function Skeleton({ className, ...props }: ComponentPropsWithRef<"div">) {
  return <div aria-hidden="true" className={cx("animate-skeleton rounded-md bg-muted", className)} {...props} />;
}
