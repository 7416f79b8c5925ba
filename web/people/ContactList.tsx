// The Connected and All lists: search, "Add contact", the sortable table, paging, and what the
// rows and the selection lead to (dialogs to connect, edit and remove). Where the rows come
// from is the caller's: the connected people are read whole and searched here, the directory
// is searched and paged by the service.
import { UserPlus } from "lucide-react";
import { useState, type ReactNode } from "react";
import { useAppStore } from "../navigation/appStore";
import { AlertDialog, Button, EmptyState, ErrorState, ListSkeleton, TextField, withMembership } from "../ui";
import { removeQuestion } from "./bulkAction";
import { ConnectDialog } from "./ConnectDialog";
import { ContactTable, type ContactRowHandlers } from "./ContactTable";
import { EditContactDialog } from "./EditContactDialog";
import { Paging } from "./Paging";
import type { PeopleActions } from "./usePeopleActions";
import type { ColumnSort, Contact, ContactColumn } from "./types";

export const REMOVE_EXPLAINED = "They leave your people, and any connection with them ends.";

export interface ContactListState {
  search: string;
  onSearch(text: string): void;
  sort: ColumnSort;
  onSort(column: ContactColumn): void;
  page: number;
  pages: number;
  perPage: number;
  onPage(page: number): void;
  onPerPage(perPage: number): void;
}

export interface ContactListProps {
  rows: Contact[] | undefined;
  /** Whether anything is there before the search narrows it. */
  emptyBeforeSearch: boolean;
  emptyText: string;
  loading: boolean;
  error: string | null;
  onRetry(): void;
  list: ContactListState;
  actions: PeopleActions;
  /** Shown above the table (the summary of who wants to connect). */
  above?: ReactNode;
}

export function ContactList({ rows, emptyBeforeSearch, emptyText, loading, error, onRetry, list, actions, above }: ContactListProps) {
  const navigateToContact = useAppStore((state) => state.navigateToContact);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [busyIds, setBusyIds] = useState<ReadonlySet<string>>(new Set());
  const [adding, setAdding] = useState(false);
  const [asking, setAsking] = useState<Contact | null>(null);
  const [editing, setEditing] = useState<Contact | null>(null);
  const [removing, setRemoving] = useState<string[] | null>(null);

  const shown = (rows ?? []).filter((contact) => contact.relationship !== "blocked");
  const visibleIds = new Set(shown.map((contact) => contact.id));
  const chosen = [...selected].filter((id) => visibleIds.has(id));

  const whileBusy = async (id: string, work: () => Promise<unknown>) => {
    setBusyIds((ids) => new Set(ids).add(id));
    try {
      await work();
    } finally {
      setBusyIds((ids) => withMembership(ids, id, false));
    }
  };

  const handlers: ContactRowHandlers = {
    open: (contact) => navigateToContact(contact.id),
    accept: (contact) => void whileBusy(contact.id, () => actions.answer("accept", contact.velto_user_id ?? "")),
    connect: setAsking,
    invite: (contact) => void whileBusy(contact.id, () => actions.invite(contact)),
    edit: setEditing,
    remove: (contact) => setRemoving([contact.id]),
  };

  const confirmRemove = async () => {
    if (!removing) return;
    const outcome = await actions.bulk("remove", removing);
    setSelected(new Set(outcome.failedIds));
    setRemoving(null);
  };

  const refresh = () => void actions.refresh();
  let body: ReactNode;
  if (error) body = <ErrorState title={error} action={{ label: "Try again", onClick: onRetry }} />;
  else if (loading && rows === undefined) body = <ListSkeleton />;
  else if (shown.length === 0) body = <EmptyState title={emptyBeforeSearch && list.search.trim() === "" ? emptyText : "No one matches."} />;
  else
    body = (
      <>
        <ContactTable
          contacts={shown}
          sort={list.sort}
          onSort={list.onSort}
          selected={selected}
          onSelect={(id, on) =>
            setSelected((current) => withMembership(current, id, on))
          }
          busyIds={busyIds}
          handlers={handlers}
        />
        <Paging page={list.page} pages={list.pages} perPage={list.perPage} onPage={list.onPage} onPerPage={list.onPerPage} />
      </>
    );

  return (
    <div className="flex flex-col gap-3">
      {above}
      <div className="flex flex-wrap items-end gap-2">
        <TextField
          label="Search contacts"
          hideLabel
          placeholder="Search contacts"
          type="search"
          value={list.search}
          onChange={(event) => list.onSearch(event.target.value)}
          className="min-w-48 flex-1"
        />
        {chosen.length > 0 ? (
          <Button variant="outline" onClick={() => setRemoving(chosen)}>
            Remove
          </Button>
        ) : null}
        <Button icon={<UserPlus />} onClick={() => setAdding(true)}>
          Add contact
        </Button>
      </div>
      {body}
      <ConnectDialog open={adding} onOpenChange={setAdding} onChanged={refresh} />
      <ConnectDialog open={asking !== null} onOpenChange={(open) => (open ? undefined : setAsking(null))} contact={asking} onChanged={refresh} />
      <EditContactDialog contact={editing} onClose={() => setEditing(null)} onChanged={refresh} />
      <AlertDialog
        open={removing !== null}
        onOpenChange={(open) => (open ? undefined : setRemoving(null))}
        title={removeQuestion(removing?.length ?? 1)}
        description={REMOVE_EXPLAINED}
        confirmLabel="Remove"
        busyLabel="Removing…"
        destructive
        onConfirm={confirmRemove}
      />
    </div>
  );
}
