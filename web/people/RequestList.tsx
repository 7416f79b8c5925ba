// The requests waiting on the user: who asked, whether they have written to each other, the
// note they sent, and Accept, Decline or Block. Several can be accepted or declined together.
import { MailCheck } from "lucide-react";
import { useMemo, useState } from "react";
import { AlertDialog, Avatar, Button, Checkbox, EmptyState, Tooltip, withMembership } from "../ui";
import { CONNECTION_FAILURES } from "./connectionCalls";
import { contactName, requestAsContact } from "./contactText";
import { pageCount, pageOf } from "./listView";
import { Paging } from "./Paging";
import type { PeopleActions } from "./usePeopleActions";
import type { ContactRequest } from "./types";

export const KNOWN_CORRESPONDENT = "You and this address have written to each other";
export const BLOCK_EXPLAINED =
  "They will not be able to reach you or ask again, and you will not see further requests from them. Declining instead simply refuses this one quietly.";

export const requestName = (request: ContactRequest) => contactName(requestAsContact(request));

export interface RequestListProps {
  requests: ContactRequest[];
  actions: PeopleActions;
}

export function RequestList({ requests, actions }: RequestListProps) {
  const [page, setPage] = useState(1);
  const [perPage, setPerPage] = useState(25);
  const [selected, setSelected] = useState<ReadonlySet<string>>(new Set());
  const [busy, setBusy] = useState<string | null>(null);
  const [blocking, setBlocking] = useState<ContactRequest | null>(null);

  const pages = pageCount(requests.length, perPage);
  const shown = pageOf(requests, Math.min(page, pages), perPage);
  const byId = useMemo(() => new Map(requests.map((request) => [request.id, request])), [requests]);
  // Requests answered elsewhere leave the selection.
  const chosen = [...selected].filter((id) => byId.has(id));

  const toggle = (id: string, on: boolean) =>
    setSelected((current) => withMembership(current, id, on));

  const answerSelected = async (verb: "accept" | "decline") => {
    setBusy(verb);
    const outcome = await actions.bulk(verb, chosen, (id) => byId.get(id)?.from_user_id ?? id);
    setSelected(new Set(outcome.failedIds));
    setBusy(null);
  };

  const answerOne = async (verb: "accept" | "decline", request: ContactRequest) => {
    setBusy(`${verb}:${request.id}`);
    await actions.answer(verb, request.from_user_id);
    setBusy(null);
  };

  if (requests.length === 0) return <EmptyState title="No one is waiting on you." />;

  return (
    <div className="flex flex-col">
      {chosen.length > 0 ? (
        <div role="toolbar" aria-label="Selected requests" className="mb-2 flex items-center gap-2 text-sm">
          <span className="text-muted-foreground">{chosen.length} selected</span>
          <Button size="sm" busy={busy === "accept"} disabled={busy !== null} onClick={() => void answerSelected("accept")}>
            Accept
          </Button>
          <Button size="sm" variant="outline" busy={busy === "decline"} disabled={busy !== null} onClick={() => void answerSelected("decline")}>
            Decline
          </Button>
        </div>
      ) : null}
      <ul aria-label="Requests" className="divide-y divide-border rounded-lg border border-border">
        {shown.map((request) => {
          const name = requestName(request);
          const note = request.note?.trim();
          return (
            <li key={request.id} aria-label={name} className="flex items-start gap-3 p-3">
              <Checkbox
                aria-label={`Select ${name}`}
                checked={selected.has(request.id)}
                onCheckedChange={(checked) => toggle(request.id, checked === true)}
                className="mt-2.5"
              />
              <Avatar name={name} src={request.photo_url} />
              <div className="min-w-0 flex-1">
                <div className="flex items-center gap-1.5">
                  <span className="truncate font-medium text-foreground">{name}</span>
                  {request.known_correspondent ? (
                    <Tooltip content={KNOWN_CORRESPONDENT}>
                      <span role="img" aria-label={KNOWN_CORRESPONDENT} className="text-primary">
                        <MailCheck aria-hidden="true" className="size-4" />
                      </span>
                    </Tooltip>
                  ) : null}
                </div>
                {request.email ? <p className="truncate text-sm text-muted-foreground">{request.email}</p> : null}
                {note ? <p className="mt-1 text-sm text-foreground italic">“{note}”</p> : null}
              </div>
              <div className="flex shrink-0 flex-wrap justify-end gap-2">
                <Button size="sm" busy={busy === `accept:${request.id}`} disabled={busy !== null} onClick={() => void answerOne("accept", request)}>
                  Accept
                </Button>
                <Button
                  size="sm"
                  variant="outline"
                  busy={busy === `decline:${request.id}`}
                  disabled={busy !== null}
                  onClick={() => void answerOne("decline", request)}
                >
                  Decline
                </Button>
                <Tooltip content={`Block ${name}`}>
                  <Button size="sm" variant="ghost" disabled={busy !== null} onClick={() => setBlocking(request)}>
                    Block
                  </Button>
                </Tooltip>
              </div>
            </li>
          );
        })}
      </ul>
      <Paging
        page={Math.min(page, pages)}
        pages={pages}
        perPage={perPage}
        onPage={setPage}
        onPerPage={(size) => {
          setPerPage(size);
          setPage(1);
        }}
      />
      <AlertDialog
        open={blocking !== null}
        onOpenChange={(open) => (open ? undefined : setBlocking(null))}
        title={blocking ? `Block ${requestName(blocking)}?` : ""}
        description={BLOCK_EXPLAINED}
        confirmLabel="Block"
        destructive
        failureMessage={CONNECTION_FAILURES.block}
        onConfirm={() => (blocking ? actions.block(blocking.from_user_id) : undefined)}
      />
    </div>
  );
}
