// Wraps a shaped skeleton so assistive technology hears "Loading…" once instead of nothing.
import type { ReactNode } from "react";

export function LoadingRegion({ label = "Loading…", className, children }: { label?: string; className?: string; children: ReactNode }) {
  return (
    <div role="status" aria-label={label} aria-busy="true" className={className}>
      {children}
    </div>
  );
}
