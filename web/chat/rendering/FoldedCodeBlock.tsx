// Long code is folded behind a header with its language and size; opening it shows the plain
// body (no highlighting: long blocks are where highlighting costs most and helps least).
import { ChevronRight } from "lucide-react";
import { useState } from "react";
import { cx } from "../../ui";
import { lineCount } from "./proseCodeSplit";

export interface FoldedCodeBlockProps {
  lang: string;
  body: string;
  /** The fence is not closed yet: the reply is still writing it. */
  open: boolean;
}

export function foldedCodeCaption(body: string, open: boolean): string {
  const lines = lineCount(body);
  const count = `${lines} ${lines === 1 ? "line" : "lines"}`;
  return open ? `writing… ${count}` : count;
}

export function FoldedCodeBlock({ lang, body, open }: FoldedCodeBlockProps) {
  const [expanded, setExpanded] = useState(false);
  const language = lang.trim() === "" ? "Data" : lang.trim().toUpperCase();
  return (
    <div className="my-2 rounded-lg border border-border bg-muted/40">
      <button
        type="button"
        aria-expanded={expanded}
        onClick={() => setExpanded((value) => !value)}
        className="flex w-full items-center gap-2 px-3 py-2 text-left text-xs text-muted-foreground hover:text-foreground"
      >
        <ChevronRight aria-hidden="true" className={cx("size-3.5 transition-transform", expanded && "rotate-90")} />
        <span className="font-medium text-foreground">{language}</span>
        <span>{foldedCodeCaption(body, open)}</span>
      </button>
      {expanded && (
        <pre className="max-h-96 overflow-auto border-t border-border p-3 font-mono text-xs leading-relaxed whitespace-pre-wrap break-words">
          {body}
        </pre>
      )}
    </div>
  );
}
