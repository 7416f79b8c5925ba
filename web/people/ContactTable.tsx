// The rows of the Connected and All lists: selection, who they are, how they reached the user,
// their address, what can be done with them and the row's menu. Sorting and paging are the
// caller's; the headers only say which column was clicked.
import { ArrowDown, ArrowUp, MoreHorizontal } from "lucide-react";
import { Avatar, Button, Checkbox, DropdownMenu, DropdownMenuContent, DropdownMenuItem, DropdownMenuTrigger, IconButton } from "../ui";
import { contactName, isNewFromMessage, reachedYouText, unreadText } from "./contactText";
import { rowAction } from "./listView";
import type { ColumnSort, Contact, ContactColumn } from "./types";

const COLUMNS: ReadonlyArray<{ column: ContactColumn; label: string; className: string }> = [
  { column: "name", label: "Contact", className: "flex-1 min-w-0" },
  { column: "email", label: "Email", className: "hidden w-56 sm:block" },
  { column: "velto", label: "On Velto", className: "w-28 text-right" },
];

export interface ContactRowHandlers {
  open(contact: Contact): void;
  accept(contact: Contact): void;
  connect(contact: Contact): void;
  invite(contact: Contact): void;
  edit(contact: Contact): void;
  remove(contact: Contact): void;
}

export interface ContactTableProps {
  contacts: Contact[];
  sort: ColumnSort;
  onSort(column: ContactColumn): void;
  selected: ReadonlySet<string>;
  onSelect(id: string, on: boolean): void;
  /** Rows whose action is running. */
  busyIds: ReadonlySet<string>;
  handlers: ContactRowHandlers;
}

function SortHeader({ column, label, className, sort, onSort }: { column: ContactColumn; label: string; className: string; sort: ColumnSort; onSort(column: ContactColumn): void }) {
  const active = sort.column === column;
  const Arrow = sort.order === "asc" ? ArrowUp : ArrowDown;
  return (
    <div role="columnheader" aria-sort={active ? (sort.order === "asc" ? "ascending" : "descending") : "none"} className={className}>
      <button type="button" onClick={() => onSort(column)} className="inline-flex items-center gap-1 font-medium hover:text-foreground">
        {label}
        {active ? <Arrow aria-hidden="true" className="size-3.5" /> : null}
      </button>
    </div>
  );
}

function RowAction({ contact, busy, handlers }: { contact: Contact; busy: boolean; handlers: ContactRowHandlers }) {
  switch (rowAction(contact)) {
    case "accept":
      return (
        <Button size="sm" busy={busy} onClick={() => handlers.accept(contact)}>
          Accept
        </Button>
      );
    case "connect":
      return (
        <Button size="sm" variant="outline" onClick={() => handlers.connect(contact)}>
          Connect
        </Button>
      );
    case "invite":
      return (
        <Button size="sm" variant="outline" busy={busy} onClick={() => handlers.invite(contact)}>
          Invite
        </Button>
      );
    case "waiting":
      return <span className="text-sm text-muted-foreground">Waiting</span>;
    default:
      return null;
  }
}

export function ContactTable({ contacts, sort, onSort, selected, onSelect, busyIds, handlers }: ContactTableProps) {
  return (
    <div role="table" aria-label="People" className="rounded-lg border border-border">
      <div role="rowgroup">
        <div role="row" className="flex items-center gap-3 border-b border-border px-3 py-2 text-xs text-muted-foreground">
          <span className="w-4" aria-hidden="true" />
          {COLUMNS.map((entry) => (
            <SortHeader key={entry.column} {...entry} sort={sort} onSort={onSort} />
          ))}
          <span className="w-8" aria-hidden="true" />
        </div>
      </div>
      <div role="rowgroup" className="divide-y divide-border">
        {contacts.map((contact) => {
          const name = contactName(contact);
          const unread = unreadText(contact.unread_count);
          return (
            <div role="row" key={contact.id} aria-label={name} className="flex items-center gap-3 px-3 py-2">
              <Checkbox aria-label={`Select ${name}`} checked={selected.has(contact.id)} onCheckedChange={(checked) => onSelect(contact.id, checked === true)} />
              <div role="cell" className="flex min-w-0 flex-1 items-center gap-3">
                <Avatar name={name} src={contact.photo_url} />
                <button type="button" onClick={() => handlers.open(contact)} className="min-w-0 truncate text-left font-medium text-foreground hover:underline">
                  {name}
                </button>
                {contact.source && isNewFromMessage(contact) ? (
                  <span className="hidden shrink-0 rounded-full bg-muted px-2 py-0.5 text-xs text-muted-foreground md:inline">
                    {reachedYouText(contact.source)}
                  </span>
                ) : null}
                {unread ? <span className="shrink-0 rounded-full bg-primary px-2 py-0.5 text-xs font-semibold text-primary-foreground">{unread}</span> : null}
              </div>
              <div role="cell" className="hidden w-56 truncate text-sm text-muted-foreground sm:block">
                {contact.primary_email?.trim() || "—"}
              </div>
              <div role="cell" className="flex w-28 justify-end">
                <RowAction contact={contact} busy={busyIds.has(contact.id)} handlers={handlers} />
              </div>
              <DropdownMenu>
                <DropdownMenuTrigger asChild>
                  <IconButton label={`Actions for ${name}`} icon={<MoreHorizontal />} size="sm" tooltip={false} />
                </DropdownMenuTrigger>
                <DropdownMenuContent>
                  <DropdownMenuItem onSelect={() => handlers.edit(contact)}>Edit</DropdownMenuItem>
                  <DropdownMenuItem destructive onSelect={() => handlers.remove(contact)}>
                    Remove
                  </DropdownMenuItem>
                </DropdownMenuContent>
              </DropdownMenu>
            </div>
          );
        })}
      </div>
    </div>
  );
}
