// A request to an outside service: method, where it went, the status it got and the first lines
// of the reply; a reply that points at a safe web page becomes a link tile.
import { useMemo } from "react";
import { cx } from "../../../ui";
import type { ToolEntry } from "../../types";
import { LinkTile } from "../SafeLink";
import { textOf } from "../toolOutput";
import { useToolLabel } from "../ToolPresentation";
import { cardOutput } from "./cardData";
import { CardFrame } from "./CardFrame";
import { requestReply, statusText } from "./requestReply";

function target(url: string | undefined): string {
  if (!url) return "";
  try {
    const parsed = new URL(url);
    return `${parsed.host}${parsed.pathname === "/" ? "" : parsed.pathname}`;
  } catch {
    return url;
  }
}

export function WebRequestCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const card = entry.card!;
  const method = (textOf(card.args.method) ?? "GET").toUpperCase();
  const reply = useMemo(() => requestReply(cardOutput(card)), [card]);
  const status = reply.status;
  const title = (
    <span className="flex min-w-0 items-center gap-1.5">
      <span className="rounded bg-muted px-1 font-mono text-[11px] font-semibold text-foreground">{method}</span>
      <span className="truncate font-mono text-xs font-normal">{target(textOf(card.args.url))}</span>
    </span>
  );
  const aside =
    status !== undefined ? (
      <span className={cx("font-mono tabular-nums", status >= 400 ? "text-destructive" : "text-success")}>
        {status} {statusText(status) ?? ""}
      </span>
    ) : undefined;
  return (
    <CardFrame entry={entry} title={title} aside={entry.status === "done" ? aside : undefined} failed={label(entry, false)}>
      {reply.link && <LinkTile url={reply.link} title={label(entry, false)} />}
      {reply.lines.length > 0 && (
        <pre className="mt-1 max-h-40 overflow-auto rounded-md bg-muted/60 p-1.5 font-mono text-[11px] whitespace-pre-wrap break-all">
          {reply.lines.join("\n")}
          {reply.more > 0 && `\n… ${reply.more} more lines`}
        </pre>
      )}
    </CardFrame>
  );
}
