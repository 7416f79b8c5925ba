import { LoaderCircle } from "lucide-react";
import { cx } from "./cx";

export interface SpinnerProps {
  /** Announced to screen readers; without it the spinner is decoration next to a visible text. */
  label?: string;
  size?: "sm" | "md" | "lg";
  className?: string;
}

const SIZES = { sm: "size-4", md: "size-5", lg: "size-8" } as const;

export function Spinner({ label, size = "md", className }: SpinnerProps) {
  const icon = <LoaderCircle aria-hidden="true" className={cx("animate-spin text-current", SIZES[size], className)} />;
  if (!label) return icon;
  return (
    <span role="status" className="inline-flex items-center">
      {icon}
      <span className="sr-only">{label}</span>
    </span>
  );
}
