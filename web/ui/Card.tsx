import type { ComponentPropsWithRef } from "react";
import { cx } from "./cx";

/** A raised panel on the page background. */
export function Card({ className, ...props }: ComponentPropsWithRef<"div">) {
  return <div className={cx("rounded-xl border border-border bg-card text-card-foreground shadow-sm", className)} {...props} />;
}
