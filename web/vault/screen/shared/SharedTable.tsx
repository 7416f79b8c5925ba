// Everything one contact shared with the user: name, the category it came under, when, and
// the way to open it.
import { ArrowDown, ArrowUp } from "lucide-react";
import { useState } from "react";
import { Button, EmptyState } from "../../../ui";
import type { IncomingShareView } from "../../types";
import { SharedItemViewer } from "./SharedItemViewer";
import { folderCell, nextSort, sortShares, type SharedColumn, type SharedSort } from "./sharedSort";

const EMPTY_FOR_CONTACT = "Nothing shared with you by this contact yet.";

function SortHeader({ column, label, sort, onSort }: { column: SharedColumn; label: string; sort: SharedSort | null; onSort(column: SharedColumn): void }) {
  const active = sort?.column === column;
  return (
    <th scope="col" aria-sort={active ? (sort.ascending ? "ascending" : "descending") : "none"} className="px-3 py-2 text-left font-medium">
      <button type="button" onClick={() => onSort(column)} className="inline-flex items-center gap-1 hover:text-foreground">
        {label}
        {active && (sort.ascending ? <ArrowUp aria-hidden="true" className="size-3.5" /> : <ArrowDown aria-hidden="true" className="size-3.5" />)}
      </button>
    </th>
  );
}

export function SharedTable({ rows }: { rows: readonly IncomingShareView[] }) {
  const [sort, setSort] = useState<SharedSort | null>(null);
  const [viewing, setViewing] = useState<number | null>(null);
  const sorted = sortShares(rows, sort);
  if (rows.length === 0) return <EmptyState title={EMPTY_FOR_CONTACT} />;
  return (
    <>
      <table className="w-full overflow-hidden rounded-lg border border-border text-sm">
        <thead className="bg-muted/50 text-muted-foreground">
          <tr>
            <SortHeader column="name" label="Name" sort={sort} onSort={(column) => setSort(nextSort(sort, column))} />
            <SortHeader column="folder" label="Folder" sort={sort} onSort={(column) => setSort(nextSort(sort, column))} />
            <th scope="col" className="px-3 py-2 text-left font-medium">
              Shared
            </th>
            <th scope="col" className="px-3 py-2 text-right font-medium">
              Actions
            </th>
          </tr>
        </thead>
        <tbody className="divide-y divide-border">
          {sorted.map((row, index) => (
            <tr key={row.shareId} onClick={() => setViewing(index)} className="cursor-pointer hover:bg-accent/50">
              <td className="max-w-0 truncate px-3 py-2 font-medium">{row.title}</td>
              <td className="px-3 py-2 text-muted-foreground">{folderCell(row)}</td>
              <td className="px-3 py-2 text-muted-foreground">{row.meta}</td>
              <td className="px-3 py-2 text-right">
                <Button
                  variant="ghost"
                  size="sm"
                  aria-label={`Open ${row.title}`}
                  onClick={(event) => {
                    event.stopPropagation();
                    setViewing(index);
                  }}
                >
                  Open
                </Button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      {viewing !== null && <SharedItemViewer rows={sorted} index={viewing} onIndexChange={setViewing} onClose={() => setViewing(null)} />}
    </>
  );
}
