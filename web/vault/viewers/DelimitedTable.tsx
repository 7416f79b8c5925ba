// A CSV or TSV file as a table: the header stays in view while the rows scroll, alternate rows
// are tinted, and a file longer than the view says how much was left out.
import { useMemo } from "react";
import { delimiterFor, EMPTY_TABLE_TEXT, tablePreview } from "./delimitedText";

export interface DelimitedTableProps {
  title: string;
  contentType: string;
  text: string;
  /** What a file without rows says; "This file is empty." unless given. */
  emptyText?: string;
}

export function DelimitedTable({ title, contentType, text, emptyText = EMPTY_TABLE_TEXT }: DelimitedTableProps) {
  const table = useMemo(() => tablePreview(text, delimiterFor(title, contentType)), [title, contentType, text]);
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
