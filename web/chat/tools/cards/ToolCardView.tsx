// The card drawn for a call, by the card's kind.
import type { ComponentType } from "react";
import type { ToolEntry } from "../../types";
import { CodeRunCard } from "./CodeRunCard";
import { ConnectedToolCard } from "./ConnectedToolCard";
import {
  CalendarAgendaCard,
  CalendarEventCard,
  DocsReadCard,
  DriveFilesCard,
  FileSaveCard,
  GithubCard,
  GmailReadCard,
  GmailSendCard,
  MeetCard,
  SheetsCard,
  ZohoCard,
} from "./IntegrationCards";
import { BrowserCard, ContactsCard, CredentialsCard, FilesCard, MemoryCard, SkillsCard, TasksCard, WorkflowCard } from "./OwnCards";
import { WebRequestCard } from "./WebRequestCard";
import { WebSearchCard } from "./WebSearchCard";

type Card = ComponentType<{ entry: ToolEntry }>;

const CARDS: Record<string, Card> = {
  "web.search": WebSearchCard,
  "web.request": WebRequestCard,
  "code.run": CodeRunCard,
  "github.commit": GithubCard,
  "github.read": GithubCard,
  "gmail.send": GmailSendCard,
  "gmail.read": GmailReadCard,
  "calendar.event": CalendarEventCard,
  "calendar.agenda": CalendarAgendaCard,
  "sheets.read": SheetsCard,
  "sheets.write": SheetsCard,
  "docs.read": DocsReadCard,
  "drive.files": DriveFilesCard,
  "files.save": FileSaveCard,
  "meet.read": MeetCard,
  "meet.space": MeetCard,
  "zoho.read": ZohoCard,
  "zoho.invoice": ZohoCard,
  "zoho.contact": ZohoCard,
  "people.contacts": ContactsCard,
  "files.search": FilesCard,
  "files.read": FilesCard,
  "files.item": FilesCard,
  "files.image": FilesCard,
  "files.link": FilesCard,
  "files.share": FilesCard,
  "memory.recall": MemoryCard,
  "workflow.run": WorkflowCard,
  "workflow.resume": WorkflowCard,
  "workflow.waiting": WorkflowCard,
  "workflow.pack": WorkflowCard,
  "tasks.task": TasksCard,
  "tasks.list": TasksCard,
  "browser.session": BrowserCard,
  "skills.book": SkillsCard,
  "accounts.credentials": CredentialsCard,
  "connected.tool": ConnectedToolCard,
};

/** Whether there is a card to draw for this entry. */
export const hasCardView = (entry: ToolEntry): boolean => entry.card !== undefined && Object.hasOwn(CARDS, entry.card.kind);

export function ToolCardView({ entry }: { entry: ToolEntry }) {
  if (!hasCardView(entry)) return null;
  const Card = CARDS[entry.card!.kind];
  return <Card entry={entry} />;
}
