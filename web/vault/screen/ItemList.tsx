// The items of the open place, one row each. A row opens its item (never a credential or a
// secret), carries a check button for selecting many, and a menu of what can be done to it.
// While anything is checked a click on a row checks it instead, and the menus step aside.
import { Check, FileText, KeyRound, MoreHorizontal, StickyNote } from "lucide-react";
import { useState } from "react";
import { cx, DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger, IconButton } from "../../ui";
import { friendlyAreaErrorMessage } from "../../platform/errors/friendlyError";
import { isViewableKind } from "../itemView";
import { downloadItem } from "../viewers/saveFile";
import { playDownloadCue } from "../viewers/downloadCue";
import type { VaultItemView } from "../types";
import type { EntryAction } from "./dialogState";


export interface ItemListProps {
  items: VaultItemView[];
  /** Index in `items` of the keyboard-selected row. */
  selected: number | null;
  checked: ReadonlySet<string>;
  canMove: boolean;
  /** Each row's latest failure (rename, remove, download), shown under its title. */
  errors: Readonly<Record<string, string>>;
  onOpen(item: VaultItemView): void;
  onToggle(item: VaultItemView): void;
  onAction(action: EntryAction, item: VaultItemView): void;
  onError(item: VaultItemView, message: string | null): void;
}

function KindIcon({ kind }: { kind: string }) {
  if (kind === "note") return <StickyNote />;
  if (kind === "credential" || kind === "secret") return <KeyRound />;
  return <FileText />;
}

function RowMenu({ item, canMove, onAction, onError }: { item: VaultItemView } & Pick<ItemListProps, "canMove" | "onAction" | "onError">) {
  const [open, setOpen] = useState(false);
  const [downloading, setDownloading] = useState(false);
  const viewable = isViewableKind(item.kind);
  const download = (event: Event) => {
    // The menu stays open while the bytes come, and closes when they are saved.
    event.preventDefault();
    setDownloading(true);
    onError(item, null);
    downloadItem(item)
      .then(() => {
        playDownloadCue();
        setOpen(false);
      })
      .catch((error: unknown) => onError(item, friendlyAreaErrorMessage("savedItems", error, "Could not download this item.")))
      .finally(() => setDownloading(false));
  };
  return (
    <DropdownMenu open={open} onOpenChange={setOpen}>
      <DropdownMenuTrigger asChild>
        <IconButton label={`Actions for ${item.title}`} icon={<MoreHorizontal />} size="sm" tooltip={false} />
      </DropdownMenuTrigger>
      <DropdownMenuContent>
        <DropdownMenuItem onSelect={() => onAction("info", item)}>Info</DropdownMenuItem>
        {viewable && (
          <DropdownMenuItem onSelect={download} disabled={downloading}>
            {downloading ? "Downloading…" : "Download"}
          </DropdownMenuItem>
        )}
        <DropdownMenuItem onSelect={() => onAction("rename", item)}>Rename</DropdownMenuItem>
        <DropdownMenuItem onSelect={() => onAction("share", item)}>Share</DropdownMenuItem>
        {canMove && <DropdownMenuItem onSelect={() => onAction("move", item)}>Move to folder…</DropdownMenuItem>}
        <DropdownMenuSeparator />
        <DropdownMenuItem destructive onSelect={() => onAction("delete", item)}>
          Remove
        </DropdownMenuItem>
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

export function ItemList({ items, selected, checked, canMove, errors, onOpen, onToggle, onAction, onError }: ItemListProps) {
  const checking = checked.size > 0;
  return (
    <ul aria-label="Files" className="divide-y divide-border rounded-lg border border-border">
      {items.map((item, index) => {
        const isChecked = checked.has(item.id);
        const viewable = isViewableKind(item.kind);
        const activate = () => (checking ? onToggle(item) : viewable && onOpen(item));
        return (
          <li
            key={item.id}
            data-item-index={index}
            data-selected={selected === index || undefined}
            className={cx(
              "group flex items-center gap-3 px-3 py-2",
              isChecked && "bg-primary/5",
              selected === index && "bg-primary/10 ring-2 ring-primary ring-inset",
            )}
          >
            <div className="relative size-8 shrink-0">
              {viewable && !checking ? (
                <button
                  type="button"
                  aria-label={`Open ${item.title}`}
                  onClick={activate}
                  className="flex size-8 items-center justify-center rounded-md bg-muted text-muted-foreground [&_svg]:size-4"
                >
                  <KindIcon kind={item.kind} />
                </button>
              ) : (
                <span aria-hidden="true" className="flex size-8 items-center justify-center rounded-md bg-muted text-muted-foreground [&_svg]:size-4">
                  <KindIcon kind={item.kind} />
                </span>
              )}
              <button
                type="button"
                aria-label={isChecked ? `Deselect ${item.title}` : `Select ${item.title}`}
                aria-pressed={isChecked}
                onClick={() => onToggle(item)}
                className={cx(
                  "absolute -top-1 -left-1 flex size-4 items-center justify-center rounded border border-input bg-background [&_svg]:size-3",
                  isChecked ? "border-primary bg-primary text-primary-foreground" : "opacity-0 group-hover:opacity-100 focus-visible:opacity-100",
                  checking && "opacity-100",
                )}
              >
                {isChecked && <Check />}
              </button>
            </div>
            <div className="min-w-0 flex-1">
              {viewable || checking ? (
                <button type="button" onClick={activate} className="block max-w-full truncate text-left text-sm font-medium hover:underline">
                  {item.title}
                </button>
              ) : (
                <span className="block truncate text-sm font-medium">{item.title}</span>
              )}
              <p className="text-xs text-muted-foreground">{item.meta}</p>
              {errors[item.id] && (
                <p role="alert" className="text-xs text-destructive">
                  {errors[item.id]}
                </p>
              )}
            </div>
            {!checking && <RowMenu item={item} canMove={canMove} onAction={onAction} onError={onError} />}
          </li>
        );
      })}
    </ul>
  );
}
