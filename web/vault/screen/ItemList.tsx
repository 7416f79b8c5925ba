// The items of the open place, one row each. A row opens its item (never a credential or a
// secret), carries a check button for selecting many, and a menu of what can be done to it:
// renaming happens in the row, removing asks in the menu itself. While anything is checked a
// click on a row checks it instead, and the menus step aside.
import { Check, FileText, KeyRound, MoreHorizontal, StickyNote } from "lucide-react";
import { useState, type FormEvent } from "react";
import { Button, cx, DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuSeparator, DropdownMenuTrigger, IconButton } from "../../ui";
import { friendlyAreaErrorMessage } from "../../platform/errors/friendlyError";
import { isViewableKind } from "../itemView";
import { downloadItem } from "../viewers/saveFile";
import { playDownloadCue } from "../viewers/downloadCue";
import type { VaultItemView } from "../types";
import type { EntryAction } from "./dialogState";
import { checkName } from "./itemNames";

/** A change made from the row: the sentence to show under it when it failed, else nothing. */
export type RowChange = Promise<string | undefined>;

export interface ItemListProps {
  items: VaultItemView[];
  /** Index in `items` of the keyboard-selected row. */
  selected: number | null;
  checked: ReadonlySet<string>;
  canMove: boolean;
  onOpen(item: VaultItemView): void;
  onToggle(item: VaultItemView): void;
  /** The actions that open a dialog (info, share, move). */
  onAction(action: EntryAction, item: VaultItemView): void;
  onRename(item: VaultItemView, name: string): RowChange;
  onDelete(item: VaultItemView): RowChange;
  /** Each row's latest failure (remove, download), shown under its title. */
  errors: Readonly<Record<string, string>>;
  onError(item: VaultItemView, message: string | null): void;
}

function KindIcon({ kind }: { kind: string }) {
  if (kind === "note") return <StickyNote />;
  if (kind === "credential" || kind === "secret") return <KeyRound />;
  return <FileText />;
}

interface RowMenuProps {
  item: VaultItemView;
  canMove: boolean;
  onAction: ItemListProps["onAction"];
  onRename(): void;
  onDelete(): RowChange;
  onError(message: string | null): void;
}

function RowMenu({ item, canMove, onAction, onRename, onDelete, onError }: RowMenuProps) {
  const [open, setOpen] = useState(false);
  const [downloading, setDownloading] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const [removing, setRemoving] = useState(false);
  const viewable = isViewableKind(item.kind);
  const setMenu = (next: boolean) => {
    setOpen(next);
    if (!next) setConfirming(false);
  };
  // These keep the menu open while they work, and close it when done.
  const download = (event: Event) => {
    event.preventDefault();
    setDownloading(true);
    onError(null);
    downloadItem(item)
      .then(() => {
        playDownloadCue();
        setMenu(false);
      })
      .catch((error: unknown) => onError(friendlyAreaErrorMessage("savedItems", error, "Could not download this item.")))
      .finally(() => setDownloading(false));
  };
  const remove = (event: Event) => {
    event.preventDefault();
    setRemoving(true);
    void onDelete().finally(() => {
      setRemoving(false);
      setMenu(false);
    });
  };

  return (
    <DropdownMenu open={open} onOpenChange={setMenu}>
      <DropdownMenuTrigger asChild>
        <IconButton label={`Actions for ${item.title}`} icon={<MoreHorizontal />} size="sm" tooltip={false} />
      </DropdownMenuTrigger>
      <DropdownMenuContent>
        {confirming ? (
          <>
            <DropdownMenuItem
              disabled={removing}
              onSelect={(event) => {
                event.preventDefault();
                setConfirming(false);
              }}
            >
              Cancel
            </DropdownMenuItem>
            <DropdownMenuItem destructive disabled={removing} onSelect={remove}>
              {removing ? "Removing…" : "Confirm remove"}
            </DropdownMenuItem>
          </>
        ) : (
          <>
            <DropdownMenuItem onSelect={() => onAction("info", item)}>Info</DropdownMenuItem>
            {viewable && (
              <DropdownMenuItem onSelect={download} disabled={downloading}>
                {downloading ? "Downloading…" : "Download"}
              </DropdownMenuItem>
            )}
            <DropdownMenuItem onSelect={onRename}>Rename</DropdownMenuItem>
            <DropdownMenuItem onSelect={() => onAction("share", item)}>Share</DropdownMenuItem>
            {canMove && <DropdownMenuItem onSelect={() => onAction("move", item)}>Move to folder…</DropdownMenuItem>}
            <DropdownMenuSeparator />
            <DropdownMenuItem
              destructive
              onSelect={(event) => {
                event.preventDefault();
                setConfirming(true);
              }}
            >
              Remove
            </DropdownMenuItem>
          </>
        )}
      </DropdownMenuContent>
    </DropdownMenu>
  );
}

function RenameForm({ item, onRename, onDone }: { item: VaultItemView; onRename: ItemListProps["onRename"]; onDone(): void }) {
  const [value, setValue] = useState(item.title);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const checked = checkName(value);
    if (!checked.ok) return setError(checked.error);
    setBusy(true);
    const failure = await onRename(item, checked.name);
    setBusy(false);
    if (failure) setError(failure);
    else onDone();
  };
  return (
    <form onSubmit={submit} className="flex flex-col gap-1">
      <div className="flex items-center gap-2">
        <input
          aria-label={`New name for ${item.title}`}
          autoFocus
          value={value}
          onChange={(event) => {
            setValue(event.target.value);
            setError(null);
          }}
          onKeyDown={(event) => event.key === "Escape" && onDone()}
          className="h-8 min-w-0 flex-1 rounded-md border border-input bg-background px-2 text-sm"
        />
        <Button variant="ghost" size="sm" disabled={busy} onClick={onDone}>
          Cancel
        </Button>
        <Button type="submit" size="sm" busy={busy} busyLabel="Saving…" disabled={value.trim() === ""}>
          Save
        </Button>
      </div>
      {error && (
        <p role="alert" className="text-xs text-destructive">
          {error}
        </p>
      )}
    </form>
  );
}

export function ItemList({ items, selected, checked, canMove, errors, onOpen, onToggle, onAction, onRename, onDelete, onError }: ItemListProps) {
  const [renaming, setRenaming] = useState<string | null>(null);
  const checking = checked.size > 0;

  return (
    <ul aria-label="Files" className="divide-y divide-border rounded-lg border border-border">
      {items.map((item, index) => {
        const isChecked = checked.has(item.id);
        const viewable = isViewableKind(item.kind);
        const activate = () => (checking ? onToggle(item) : viewable && onOpen(item));
        const iconClass = "flex size-8 items-center justify-center rounded-md bg-muted text-muted-foreground [&_svg]:size-4";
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
                <button type="button" aria-label={`Open ${item.title}`} onClick={activate} className={iconClass}>
                  <KindIcon kind={item.kind} />
                </button>
              ) : (
                <span aria-hidden="true" className={iconClass}>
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
              {renaming === item.id ? (
                <RenameForm item={item} onRename={onRename} onDone={() => setRenaming(null)} />
              ) : (
                <>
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
                </>
              )}
            </div>
            {!checking && renaming !== item.id && (
              <RowMenu
                item={item}
                canMove={canMove}
                onAction={onAction}
                onRename={() => setRenaming(item.id)}
                onDelete={() => onDelete(item)}
                onError={(message) => onError(item, message)}
              />
            )}
          </li>
        );
      })}
    </ul>
  );
}
