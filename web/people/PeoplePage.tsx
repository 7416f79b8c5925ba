// The People screen: requests waiting on the user, the people they are connected with, and
// everyone in their directory. It opens on "Needs you" while someone is waiting.
import { useEffect, useState } from "react";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { Avatar, Dialog, ErrorState, ListSkeleton, Tabs, TabsContent, TabsList, TabsTrigger } from "../ui";
import { useConnectedContacts, useContactRequests, useContacts } from "./contactHooks";
import { ContactList } from "./ContactList";
import { localView, openingTab, pageCount, pageOf, serviceSort, wantToConnectText, type PeopleTab } from "./listView";
import { CONTACTS_FAILED } from "./peopleQueries";
import { RequestList, requestName } from "./RequestList";
import { useListControls } from "./useListControls";
import { usePeopleActions, type PeopleActions } from "./usePeopleActions";
import type { ContactRequest } from "./types";

function TabCount({ count }: { count: number | undefined }) {
  if (count === undefined) return null;
  return <span className="rounded-full bg-muted-foreground/15 px-1.5 text-xs tabular-nums">{count}</span>;
}

export default function PeoplePage() {
  const requests = useContactRequests();
  const connected = useConnectedContacts();
  const actions = usePeopleActions();
  const { refresh } = actions;
  // Other accounts change these lists (a request arrives, an answer comes back): opening the
  // screen shows what is kept at once and reads everything again behind it.
  useEffect(() => void refresh(), [refresh]);
  const [tab, setTab] = useState<PeopleTab | null>(null);
  // The screen opens on "Needs you" when someone is waiting once the requests are known (on All
  // when they cannot be read), and then stays where it is: answering the last request must not
  // move the user away.
  if (tab === null && (requests.data || requests.isError)) setTab(requests.data ? openingTab(requests.data.length) : "all");

  return (
    <div className="mx-auto flex w-full max-w-4xl flex-col gap-4 px-4 py-6">
      <h1 className="text-xl font-semibold text-foreground">People</h1>
      {tab === null ? (
        <ListSkeleton />
      ) : (
        <Tabs value={tab} onValueChange={(value) => setTab(value as PeopleTab)}>
          <TabsList>
            <TabsTrigger value="needs-you">
              Needs you <TabCount count={requests.data?.length} />
            </TabsTrigger>
            <TabsTrigger value="connected">
              Connected <TabCount count={connected.data?.length} />
            </TabsTrigger>
            <TabsTrigger value="all">All</TabsTrigger>
          </TabsList>
          <TabsContent value="needs-you">
            {requests.errorText ? (
              <ErrorState title={requests.errorText} action={{ label: "Try again", onClick: () => void requests.refetch() }} />
            ) : (
              <RequestList requests={requests.data ?? []} actions={actions} />
            )}
          </TabsContent>
          <TabsContent value="connected">
            <ConnectedTab actions={actions} />
          </TabsContent>
          <TabsContent value="all">
            <AllTab actions={actions} requests={requests.data ?? []} />
          </TabsContent>
        </Tabs>
      )}
    </div>
  );
}

function ConnectedTab({ actions }: { actions: PeopleActions }) {
  const connected = useConnectedContacts();
  const controls = useListControls();
  const found = localView(connected.data ?? [], controls.search, controls.sort);
  const pages = pageCount(found.length, controls.perPage);
  const page = Math.min(controls.page, pages);
  return (
    <ContactList
      rows={connected.data ? pageOf(found, page, controls.perPage) : undefined}
      emptyBeforeSearch={(connected.data?.length ?? 0) === 0}
      emptyText="No connections yet."
      loading={connected.isLoading}
      error={connected.isError ? friendlyErrorMessage(connected.error, CONTACTS_FAILED) : null}
      onRetry={() => void connected.refetch()}
      list={{ ...listOf(controls), page, pages }}
      actions={actions}
    />
  );
}

function AllTab({ actions, requests }: { actions: PeopleActions; requests: ContactRequest[] }) {
  const controls = useListControls();
  const directory = useContacts({
    page: controls.page,
    perPage: controls.perPage,
    search: controls.search,
    sortBy: undefined,
    order: undefined,
    ...serviceSort(controls.sort),
  });
  const reply = directory.data;
  return (
    <ContactList
      rows={reply?.contacts}
      emptyBeforeSearch={controls.search.trim() === ""}
      emptyText="No people yet."
      loading={directory.isLoading}
      error={directory.isError ? friendlyErrorMessage(directory.error, CONTACTS_FAILED) : null}
      onRetry={() => void directory.refetch()}
      list={{ ...listOf(controls), pages: pageCount(reply?.total ?? 0, controls.perPage) }}
      actions={actions}
      above={requests.length > 0 ? <WantToConnect requests={requests} actions={actions} /> : null}
    />
  );
}

function listOf(controls: ReturnType<typeof useListControls>) {
  return {
    search: controls.typed,
    onSearch: controls.setTyped,
    sort: controls.sort,
    onSort: controls.onSort,
    page: controls.page,
    pages: 1,
    perPage: controls.perPage,
    onPage: controls.setPage,
    onPerPage: controls.onPerPage,
  };
}

/** "2 people want to connect", with a few of their faces; opens the requests in a dialog. */
function WantToConnect({ requests, actions }: { requests: ContactRequest[]; actions: PeopleActions }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button
        type="button"
        onClick={() => setOpen(true)}
        className="flex items-center gap-3 rounded-lg border border-border bg-muted/40 px-3 py-2 text-left text-sm font-medium text-foreground hover:bg-accent"
      >
        <span className="flex -space-x-1.5">
          {requests.slice(0, 3).map((request) => (
            <Avatar
              key={request.id}
              size="sm"
              className="ring-2 ring-background"
              name={requestName(request)}
              src={request.photo_url}
            />
          ))}
        </span>
        {wantToConnectText(requests.length)}
      </button>
      <Dialog open={open} onOpenChange={setOpen} title={wantToConnectText(requests.length)} size="lg">
        <RequestList requests={requests} actions={actions} />
      </Dialog>
    </>
  );
}
