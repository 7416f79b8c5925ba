// Small pieces several cards draw: a list of items with a line under each, a "{n} more" line,
// a labelled value, and a Vault item that opens in the preview pane when the screen allows it.
import { FileText } from "lucide-react";
import type { ReactNode } from "react";
import { useItemOpener, VaultItemName } from "../../../vault";

export interface ListItem {
  key: string;
  title: ReactNode;
  line?: ReactNode;
  aside?: ReactNode;
}

export function ItemList({ items, max = 3, moreWord = "more" }: { items: ListItem[]; max?: number; moreWord?: string }) {
  return (
    <ul className="flex flex-col gap-1">
      {items.slice(0, max).map((item) => (
        <li key={item.key} className="flex min-w-0 items-baseline gap-2">
          <div className="min-w-0 flex-1">
            <p className="truncate text-foreground">{item.title}</p>
            {item.line && <p className="line-clamp-2 text-muted-foreground">{item.line}</p>}
          </div>
          {item.aside && <span className="shrink-0 text-muted-foreground">{item.aside}</span>}
        </li>
      ))}
      {items.length > max && <li className="text-muted-foreground">{`${items.length - max} ${moreWord}`}</li>}
    </ul>
  );
}

export function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <p className="flex min-w-0 gap-1.5">
      <span className="shrink-0 text-muted-foreground">{label}</span>
      <span className="min-w-0 truncate text-foreground">{children}</span>
    </p>
  );
}

export const Note = ({ children }: { children: ReactNode }) => <p className="text-muted-foreground">{children}</p>;

/** A Vault item by its name; it opens in the preview pane when the screen offers one, else in the viewer. */
export function VaultItem({ itemId, name }: { itemId: string; name?: string }) {
  const { openItem, viewer } = useItemOpener();
  return (
    <>
      <button
        type="button"
        className="inline-flex max-w-60 items-center gap-1.5 rounded-md border border-border bg-background px-2 py-1 text-xs hover:bg-accent"
        onClick={() => openItem({ id: itemId, title: name ?? "File", kind: "file" })}
      >
        <FileText aria-hidden="true" className="size-3.5 shrink-0 text-muted-foreground" />
        <span className="truncate">{name ?? <VaultItemName itemId={itemId} />}</span>
      </button>
      {viewer}
    </>
  );
}
