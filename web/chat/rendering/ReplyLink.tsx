// Links in a reply. Addresses outside the app never open on a plain click: they are drawn as
// buttons that ask first. Vault item links show the item's name; links with any scheme but
// http(s) and mailto are not links at all, only their text.
import { ExternalLink } from "lucide-react";
import { useState, type ReactNode } from "react";
import { ExternalLinkDialog } from "./ExternalLinkDialog";
import { currentPage, linkTarget } from "./linkPolicy";
import { VaultItemName } from "../../vault";

export interface ReplyLinkProps {
  href?: string;
  children?: ReactNode;
}

function AskingLink({ url, tile, host, children }: { url: string; tile: boolean; host?: string; children?: ReactNode }) {
  const [asking, setAsking] = useState(false);
  return (
    <>
      {tile ? (
        <button
          type="button"
          title={url}
          onClick={() => setAsking(true)}
          className="mx-0.5 inline-flex max-w-full items-center gap-1.5 rounded-md border border-border bg-card px-1.5 py-0.5 align-baseline text-[0.92em] hover:bg-accent"
        >
          <span className="truncate font-medium text-foreground">{children}</span>
          <span className="shrink-0 text-xs text-muted-foreground">{host}</span>
          <ExternalLink aria-hidden="true" className="size-3 shrink-0 text-muted-foreground" />
        </button>
      ) : (
        <button type="button" title={url} onClick={() => setAsking(true)} className="text-primary underline underline-offset-2">
          {children}
        </button>
      )}
      {asking && <ExternalLinkDialog url={url} open={asking} onOpenChange={setAsking} />}
    </>
  );
}

export function ReplyLink({ href, children }: ReplyLinkProps) {
  const target = linkTarget(href, currentPage());
  if (target === null) return <span>{children}</span>;
  switch (target.kind) {
    case "vault":
      return <VaultItemName itemId={target.itemId} />;
    case "external":
      return (
        <AskingLink url={target.url} tile host={target.host}>
          {children}
        </AskingLink>
      );
    case "mail":
      return <AskingLink url={target.url} tile={false}>{children}</AskingLink>;
    case "internal":
      return (
        <a href={target.href} className="text-primary underline underline-offset-2">
          {children}
        </a>
      );
  }
}
