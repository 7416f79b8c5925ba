// The small preview of a call: the files it touches, what it searched for, where a request went,
// the first lines of code, a mail, an event, a page or a link. Links open only when safe.
import { Paperclip } from "lucide-react";
import type { ToolPreview } from "../types";
import { SafeLink } from "./SafeLink";

const MAX_PATHS = 3;

export function PreviewView({ preview }: { preview: ToolPreview }) {
  const box = "mt-1 rounded-md border border-border bg-card px-2 py-1 text-xs text-muted-foreground";
  switch (preview.kind) {
    case "files":
      return (
        <ul className={box} aria-label={preview.title ?? "Files"}>
          {preview.paths.slice(0, MAX_PATHS).map((path) => (
            <li key={path} className="truncate font-mono">
              {path}
            </li>
          ))}
          {preview.total > MAX_PATHS && <li>+{preview.total - MAX_PATHS} more</li>}
        </ul>
      );
    case "search":
      return (
        <div className={box}>
          <span className="text-foreground">“{preview.query}”</span>
          {preview.links && preview.links.length > 0 && (
            <ul className="mt-0.5">
              {preview.links.map((link) => (
                <li key={link.url} className="truncate">
                  <SafeLink url={link.url}>{link.title}</SafeLink>
                </li>
              ))}
            </ul>
          )}
        </div>
      );
    case "api":
      return (
        <div className={`${box} flex items-center gap-1.5 font-mono`}>
          <span className="rounded bg-muted px-1 font-semibold text-foreground">{preview.method}</span>
          <span className="truncate">
            {preview.host}
            {preview.path}
          </span>
          {preview.status !== undefined && <span className="ml-auto tabular-nums">{preview.status}</span>}
        </div>
      );
    case "code":
      return (
        <pre className={`${box} overflow-hidden font-mono whitespace-pre-wrap`}>
          {preview.snippet}
          {preview.lines > 3 && `\n… ${preview.lines - 3} more lines`}
        </pre>
      );
    case "email":
      return (
        <div className={box}>
          {preview.to && <p className="truncate">To {preview.to}</p>}
          {preview.subject && <p className="truncate text-foreground">{preview.subject}</p>}
          {preview.attachments?.map((name) => (
            <p key={name} className="flex items-center gap-1 truncate">
              <Paperclip aria-hidden="true" className="size-3" />
              {name}
            </p>
          ))}
        </div>
      );
    case "event":
      return (
        <div className={box}>
          {preview.title && <p className="truncate text-foreground">{preview.title}</p>}
          {preview.when && <p>{preview.when}</p>}
        </div>
      );
    case "page":
    case "link":
      return (
        <div className={`${box} truncate`}>
          <SafeLink url={preview.url}>{preview.title}</SafeLink>
        </div>
      );
    case "link-pending":
      return null;
  }
}
