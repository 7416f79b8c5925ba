// A small count or status next to a navigation item or a title. The visible text is often a
// bare number, so the badge carries its own words for screen readers ("3 waiting").
import type { ReactNode } from "react";
import { cx } from "./cx";

export type BadgeVariant = "default" | "secondary" | "destructive" | "outline";

const VARIANTS: Record<BadgeVariant, string> = {
  default: "bg-primary text-primary-foreground",
  secondary: "bg-secondary text-secondary-foreground",
  destructive: "bg-destructive text-destructive-foreground",
  outline: "border border-border text-foreground",
};

export interface BadgeProps {
  /** What a screen reader says instead of the visible text, such as "3 waiting". */
  label: string;
  variant?: BadgeVariant;
  className?: string;
  children: ReactNode;
}

export function Badge({ label, variant = "default", className, children }: BadgeProps) {
  return (
    <span
      className={cx(
        "inline-flex h-5 min-w-5 items-center justify-center rounded-full px-1.5 text-[0.6875rem] leading-none font-semibold tabular-nums",
        VARIANTS[variant],
        className,
      )}
    >
      <span aria-hidden="true">{children}</span>
      <span className="sr-only">{label}</span>
    </span>
  );
}
