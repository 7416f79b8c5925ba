// A link from a tool's arguments or output. It is live only when `safeLink` allows it (https and
// not a signed address); the app opens it in the system browser. Anything else stays text.
import { ExternalLink } from "lucide-react";
import type { ReactNode } from "react";
import { cx } from "../../ui";
import { safeLink } from "./toolOutput";

export function SafeLink({ url, children, className }: { url: string | undefined; children: ReactNode; className?: string }) {
  const href = safeLink(url);
  if (!href) return <span className={className}>{children}</span>;
  return (
    <a href={href} target="_blank" rel="noopener noreferrer" title={href} className={cx("text-primary underline-offset-2 hover:underline", className)}>
      {children}
    </a>
  );
}

/** A link as a tile: its title, its host, the outside mark. */
export function LinkTile({ url, title }: { url: string; title: string }) {
  const href = safeLink(url);
  if (!href) return null;
  return (
    <a
      href={href}
      target="_blank"
      rel="noopener noreferrer"
      className="mt-1 inline-flex max-w-full items-center gap-1.5 rounded-md border border-border bg-background px-2 py-1 text-xs hover:bg-accent"
    >
      <span className="truncate font-medium text-foreground">{title}</span>
      <span className="shrink-0 text-muted-foreground">{new URL(href).host}</span>
      <ExternalLink aria-hidden="true" className="size-3 shrink-0 text-muted-foreground" />
    </a>
  );
}
