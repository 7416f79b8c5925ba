// Cards of connected Google, GitHub and Zoho tools: mail, calendar, sheets, documents and files,
// meetings, repositories and invoices.
import { useMemo } from "react";
import type { ToolEntry } from "../../types";
import { formatWhen } from "../callPresentation";
import { LinkTile, SafeLink } from "../SafeLink";
import { fieldsOf, textOf } from "../toolOutput";
import { useToolLabel } from "../ToolPresentation";
import { cardField, cardOutput, listOf, payload, pick, plural, textList, type Fields } from "./cardData";
import { CardFrame } from "./CardFrame";
import { Field, ItemList, Note } from "./CardParts";


function useOutput(entry: ToolEntry) {
  const card = entry.card!;
  return useMemo(() => cardOutput(card), [card]);
}

// ---- Mail

export function GmailSendCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const draft = card.tool === "gmail_draft";
  const to = textList(cardField(card, "to")).join(", ");
  const subject = textOf(cardField(card, "subject"));
  const attachments = textList(cardField(card, "attachments"));
  const details = (
    <div className="flex flex-col gap-0.5">
      {to && <Field label="To">{to}</Field>}
      {subject && <Field label="Subject">{subject}</Field>}
      {attachments.length > 0 && <Field label="Attached">{attachments.join(", ")}</Field>}
    </div>
  );
  return (
    <CardFrame
      entry={entry}
      title={subject ?? titleOf(entry)}
      aside={entry.status === "done" ? (draft ? "Saved draft" : "Sent") : entry.status === "running" ? (draft ? "Saving draft" : "Sending") : undefined}
      failed={draft ? "Draft not saved" : "Not sent"}
      running={details}
    >
      {details}
    </CardFrame>
  );
}

export function GmailReadCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  const query = textOf(cardField(card, "query"));
  const messages = listOf(output.json, ["messages", "threads", "emails"]);
  const total = Math.max(messages.length, Number(fieldsOf(payload(output.json))?.total) || 0);
  const shown = 3;
  return (
    <CardFrame entry={entry} title={query ? `“${query}”` : titleOf(entry)} failed="Could not read Gmail">
      {messages.length === 0 ? (
        <Note>No messages matched.</Note>
      ) : (
        <ItemList
          max={shown}
          items={messages.slice(0, shown).map((message, i) => ({
            key: pick(message, "id") ?? String(i),
            title: pick(message, "subject") ?? "(no subject)",
            line: pick(message, "from", "sender"),
          }))}
        />
      )}
      {total > shown && <Note>{`${total - shown} more ${plural(total - shown, "message", "messages")}`}</Note>}
    </CardFrame>
  );
}

// ---- Calendar

function timeRange(start: unknown, end: unknown): string | undefined {
  const startFields = fieldsOf(start);
  const allDay = typeof start === "string" ? /^\d{4}-\d{2}-\d{2}$/.test(start) : startFields?.date !== undefined && startFields.dateTime === undefined;
  if (allDay) return `${formatWhen(start)} · All day`;
  const from = formatWhen(start);
  const to = formatWhen(end);
  if (!from) return undefined;
  return to ? `${from} – ${to}` : from;
}

function EventDetails({ event }: { event: Fields }) {
  const where = pick(event, "location", "where");
  const meet = pick(event, "hangoutLink", "meet_link", "meetLink");
  const when = timeRange(event.start ?? event.when, event.end);
  return (
    <div className="flex flex-col gap-0.5">
      {when && <p className="text-foreground">{when}</p>}
      {where && (
        <p className="flex gap-2">
          <span>{where}</span>
          <SafeLink url={`https://www.google.com/maps/search/?api=1&query=${encodeURIComponent(where)}`}>View on map</SafeLink>
        </p>
      )}
      {meet ? (
        <p className="flex gap-2">
          <span>Google Meet</span>
          <SafeLink url={meet}>Join Call</SafeLink>
        </p>
      ) : (
        where && <Note>In person</Note>
      )}
      {textList(event.attendees).length > 0 && <Field label="With">{textList(event.attendees).join(", ")}</Field>}
    </div>
  );
}

export function CalendarEventCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  const fromArgs: Fields = {
    summary: cardField(card, "title"),
    start: cardField(card, "when"),
    end: cardField(card, "end"),
    location: cardField(card, "where"),
    attendees: cardField(card, "attendees"),
  };
  const reply = fieldsOf(payload(output.json));
  const event = { ...fromArgs, ...(fieldsOf(reply?.event) ?? reply ?? {}) };
  return (
    <CardFrame entry={entry} title={pick(event, "summary", "title") ?? titleOf(entry)} failed="Could not create the event" running={<EventDetails event={fromArgs} />}>
      <EventDetails event={event} />
    </CardFrame>
  );
}

export function CalendarAgendaCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const output = useOutput(entry);
  const events = listOf(output.json, ["events", "items"]);
  return (
    <CardFrame entry={entry} title={titleOf(entry)} aside={events.length > 0 ? `${events.length} ${plural(events.length, "event", "events")}` : undefined} failed="Could not read the calendar">
      {events.length === 0 ? (
        <Note>Nothing scheduled</Note>
      ) : (
        <ItemList max={5} items={events.map((event, i) => ({ key: String(i), title: pick(event, "summary", "title") ?? "(no title)", line: timeRange(event.start, event.end) }))} />
      )}
      <SafeLink url="https://calendar.google.com/" className="mt-1 inline-block">
        Open in Calendar
      </SafeLink>
    </CardFrame>
  );
}

// ---- Sheets, documents and files

export function SheetsCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  const writing = card.kind === "sheets.write";
  const reply = fieldsOf(payload(output.json));
  const name = textOf(cardField(card, "name")) ?? pick(reply, "title", "name") ?? "Sheet";
  const range = textOf(cardField(card, "range")) ?? pick(reply, "range");
  const rawRows = writing ? cardField(card, "values") : reply?.values;
  const rows = (Array.isArray(rawRows) ? rawRows : []).filter(Array.isArray).slice(0, 5) as unknown[][];
  const appending = writing && textOf(card.args.action) === "append";
  const table =
    rows.length > 0 ? (
      <table className="mt-1 w-full table-fixed border-collapse font-mono text-[11px]">
        <tbody>
          {rows.map((row, r) => (
            <tr key={r} className="border-b border-border last:border-0">
              {row.slice(0, 6).map((cell, c) => (
                <td key={c} className="truncate px-1 py-0.5">
                  {typeof cell === "string" || typeof cell === "number" ? String(cell) : ""}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    ) : null;
  const state = entry.status === "running" ? (appending ? "Adding rows" : "Writing") : appending ? "Added rows" : "Updated";
  return (
    <CardFrame entry={entry} title={name} aside={writing && entry.status !== "error" ? state : range} failed={titleOf(entry)} running={writing ? table : undefined}>
      {writing && range && <Field label="Range">{range}</Field>}
      {table ?? <Note>No rows.</Note>}
    </CardFrame>
  );
}

export function DocsReadCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const output = useOutput(entry);
  const reply = fieldsOf(payload(output.json));
  const text = reply ? (pick(reply, "text", "content", "body") ?? "") : output.text;
  return (
    <CardFrame entry={entry} title={pick(reply, "title", "name") ?? titleOf(entry)} aside={entry.status === "done" ? "Read · showing the start" : undefined} failed="Could not read the doc">
      {text.trim() === "" ? <Note>Opened as text</Note> : <p className="line-clamp-6 whitespace-pre-wrap text-foreground">{text.slice(0, 1200)}</p>}
    </CardFrame>
  );
}

export function DriveFilesCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const output = useOutput(entry);
  const files = listOf(output.json, ["files", "items"]);
  return (
    <CardFrame entry={entry} title={titleOf(entry)} aside={files.length > 0 ? `${files.length} ${plural(files.length, "file", "files")}` : undefined} failed="Could not read Drive">
      {files.length === 0 ? (
        <Note>No files match.</Note>
      ) : (
        <ItemList max={5} items={files.map((file, i) => ({ key: pick(file, "id") ?? String(i), title: pick(file, "name", "title") ?? "Untitled", line: pick(file, "modifiedTime", "modified") }))} moreWord="more files" />
      )}
    </CardFrame>
  );
}

const SAVED_WORDS: Record<string, string> = { docs_write: "Document created", drive_write: "Uploaded" };

export function FileSaveCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  const reply = fieldsOf(payload(output.json));
  const name = textOf(cardField(card, "name")) ?? textOf(card.args.path) ?? pick(reply, "name", "title") ?? "File";
  const link = pick(reply, "url", "webViewLink", "link");
  return (
    <CardFrame entry={entry} title={name} aside={entry.status === "done" ? (SAVED_WORDS[card.tool] ?? "Saved") : undefined} failed={titleOf(entry)}>
      {link ? <LinkTile url={link} title={name} /> : <Note>{titleOf(entry)}</Note>}
    </CardFrame>
  );
}

// ---- Meetings

export function MeetCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  const reply = fieldsOf(payload(output.json));
  const join = pick(reply, "meetingUri", "meeting_uri", "url", "hangoutLink");
  const ended = reply?.ended === true;
  const meetings = listOf(output.json, ["conferences", "meetings", "records"]);
  return (
    <CardFrame entry={entry} title={titleOf(entry)} failed={card.kind === "meet.space" ? "Could not create the meeting link" : "Could not check the meeting"}>
      {ended && <Note>The call in this room has ended for everyone.</Note>}
      {join && !ended && <LinkTile url={join} title="Join with Google Meet" />}
      {meetings.length > 0 && (
        <ItemList
          items={meetings.map((meeting, i) => {
            const people = textList(meeting.participants);
            const extras = [textList(meeting.transcripts).length > 0 ? "transcript" : "", textList(meeting.recordings).length > 0 ? "recording" : ""].filter(Boolean);
            return {
              key: String(i),
              title: timeRange(meeting.start ?? meeting.startTime, meeting.end ?? meeting.endTime) ?? "Past meeting",
              line: [people.length > 0 ? `${people.join(", ")} joined` : "", ...extras].filter(Boolean).join(" · ") || undefined,
            };
          })}
        />
      )}
      {!join && !ended && meetings.length === 0 && <Note>No past meetings.</Note>}
    </CardFrame>
  );
}

// ---- Repositories

export function GithubCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  const reply = fieldsOf(payload(output.json));
  const listed = listOf(output.json, ["files"]);
  const fromArgs = (Array.isArray(card.args.files) ? card.args.files : [])
    .map((file) => (typeof file === "string" ? { path: file } : fieldsOf(file)))
    .filter((file): file is Fields => file !== undefined && textOf(file.path) !== undefined);
  const files = listed.length > 0 ? listed : fromArgs;
  const reading = card.kind === "github.read";
  const total = Number(reply?.total) || files.length;
  const commit = pick(fieldsOf(reply?.commit), "url", "html_url");
  const items = files.map((file, i) => {
    const deleted = file.delete === true || file.deleted === true || file.status === "removed";
    return { key: `${i}`, title: deleted ? <del>{pick(file, "path")}</del> : pick(file, "path"), aside: deleted ? "deleted" : undefined };
  });
  return (
    <CardFrame
      entry={entry}
      title={titleOf(entry)}
      aside={entry.status === "done" ? (reading ? `${files.length} of ${total} files read` : `${files.length} ${plural(files.length, "file", "files")} changed`) : undefined}
      failed={reading ? "Could not read from GitHub" : "GitHub commit failed"}
      running={items.length > 0 ? <ItemList items={items} max={4} /> : undefined}
    >
      <ItemList items={items} max={4} />
      {commit && <LinkTile url={commit} title="View the commit" />}
    </CardFrame>
  );
}

// ---- Invoices

export function ZohoCard({ entry }: { entry: ToolEntry }) {
  const label = useToolLabel();
  const titleOf = (shown: ToolEntry) => label(shown, false);
  const card = entry.card!;
  const output = useOutput(entry);
  const reply = fieldsOf(payload(output.json));
  if (card.kind === "zoho.invoice" || card.kind === "zoho.contact") {
    const record = fieldsOf(reply?.invoice) ?? fieldsOf(reply?.contact) ?? reply;
    const invoice = card.kind === "zoho.invoice";
    const sent = pick(record, "status") === "sent";
    const total = pick(record, "total");
    const currency = pick(record, "currency_code") ?? "";
    return (
      <CardFrame entry={entry} title={titleOf(entry)} aside={entry.status === "done" && invoice ? (sent ? "Invoice sent" : "Invoice created") : undefined} failed={titleOf(entry)}>
        <div className="flex flex-col gap-0.5">
          {invoice && pick(record, "invoice_number") && <Field label="Invoice">{pick(record, "invoice_number")}</Field>}
          {pick(record, "customer_name", "contact_name") && <Field label={invoice ? "For" : "Contact"}>{pick(record, "customer_name", "contact_name")}</Field>}
          {pick(record, "email") && <Field label="Email">{pick(record, "email")}</Field>}
          {total && <Field label="Total">{`${currency} ${total}`.trim()}</Field>}
          {pick(record, "due_date") && <Field label="Due">{pick(record, "due_date")}</Field>}
          {invoice && pick(record, "invoice_url") && <LinkTile url={pick(record, "invoice_url")!} title="View invoice" />}
        </div>
      </CardFrame>
    );
  }
  const rows = listOf(output.json, ["invoices", "customers", "contacts", "organizations"]);
  return (
    <CardFrame entry={entry} title={titleOf(entry)} aside={rows.length > 0 ? `${rows.length} found` : undefined} failed="Could not read Zoho Books">
      {rows.length === 0 ? (
        <Note>Nothing found.</Note>
      ) : (
        <ItemList
          max={4}
          items={rows.map((row, i) => ({
            key: String(i),
            title: pick(row, "invoice_number", "contact_name", "customer_name", "name") ?? "—",
            line: [pick(row, "customer_name"), pick(row, "due_date") && `due ${pick(row, "due_date")}`].filter(Boolean).join(" · ") || undefined,
            aside: pick(row, "total"),
          }))}
        />
      )}
    </CardFrame>
  );
}
