// A CSV or TSV file as a table: the header stays in view while the rows scroll, alternate rows
// are tinted, and a file longer than the view says how much was left out.
import { useEffect, useMemo, useState } from "react";
import { delimiterFor, EMPTY_TABLE_TEXT, tablePreview, type Delimiter, type TablePreview } from "./delimitedText";
import { parseTableInWorker } from "./formats/workerConversions";
import { PreviewLoading } from "./PreviewLoading";
import { NoPreviewCard } from "./NoPreviewCard";
import type { PreviewContent, ViewerItem } from "../types";

/** Texts up to this length are parsed at once; longer ones (a 50 MB file takes a few hundred ms) in a worker. */
export const IN_PAGE_PARSE_LIMIT = 512 * 1024;

type TableState = { status: "parsing" } | { status: "ready"; table: TablePreview | null } | { status: "failed"; reason: string };

function useTablePreview(text: string, delimiter: Delimiter): TableState {
  const inPage = text.length <= IN_PAGE_PARSE_LIMIT;
  const parsedHere = useMemo(() => (inPage ? tablePreview(text, delimiter) : null), [inPage, text, delimiter]);
  const [fromWorker, setFromWorker] = useState<{ text: string; state: TableState } | null>(null);
  useEffect(() => {
    if (inPage) return;
    let current = true;
    parseTableInWorker(text, delimiter).then(
      (table) => current && setFromWorker({ text, state: { status: "ready", table } }),
      (error: Error) => current && setFromWorker({ text, state: { status: "failed", reason: error.message } }),
    );
    return () => {
      current = false;
    };
  }, [inPage, text, delimiter]);
  if (inPage) return { status: "ready", table: parsedHere };
  return fromWorker?.text === text ? fromWorker.state : { status: "parsing" };
}

export interface DelimitedTableProps {
  item: ViewerItem;
  /** The loaded file: its text is parsed, its bytes back the no-preview card. */
  content: PreviewContent;
  /** What a file without rows says; "This file is empty." unless given. */
  emptyText?: string;
}

export function DelimitedTable({ item, content, emptyText = EMPTY_TABLE_TEXT }: DelimitedTableProps) {
  const state = useTablePreview(content.text ?? "", delimiterFor(item.title, content.contentType));
  if (state.status === "parsing")
    return <PreviewLoading />;
  if (state.status === "failed") return <NoPreviewCard item={item} content={content} reason={state.reason} />;
  const { table } = state;
  if (!table) return <p className="p-6 text-sm text-muted-foreground">{emptyText}</p>;
  return (
    <div className="h-full overflow-auto">
      {/* Separate borders: collapsed ones stay behind when the header sticks. */}
      <table className="min-w-full border-separate border-spacing-0 text-left text-[13px]">
        <thead className="sticky top-0 z-10 bg-muted">
          <tr>
            {table.header.map((cell, column) => (
              <th key={column} scope="col" className="border-r border-b border-border px-2 py-1 font-semibold whitespace-pre-wrap align-top">
                {cell}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {table.rows.map((row, index) => (
            <tr key={index} className={index % 2 === 1 ? "bg-muted/50" : undefined}>
              {row.map((cell, column) => (
                <td key={column} className="border-r border-b border-border px-2 py-1 whitespace-pre-wrap align-top">
                  {cell}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
      {table.moreRows && <p className="p-3 text-sm text-muted-foreground">{table.moreRows}</p>}
    </div>
  );
}
