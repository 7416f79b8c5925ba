// Which rich card a tool call gets, and the data it starts from: the call's arguments when it
// starts, the first part of its output (and the failure) when its result arrives. The cards
// themselves are drawn by the tool presentation; the transcript only keeps their data, and the
// checklist reads the agent's to-do list from it.
import type { ToolCard } from "../types";
import { hasBaseLabel } from "./toolLabel";
import { toolBaseName } from "./toolName";
import { outputText } from "./toolOutput";

interface IntegrationCard {
  kind: string;
  icon?: string;
  fields?: Record<string, string>;
}

const INTEGRATION_CARDS: Record<string, IntegrationCard> = {
  calendar_read: { kind: "calendar.agenda", icon: "calendar" },
  calendar_write: {
    kind: "calendar.event",
    icon: "calendar",
    fields: { attendees: "attendees", end: "end", title: "summary", when: "start", where: "location" },
  },
  contacts: { kind: "people.contacts" },
  docs_read: { kind: "docs.read", icon: "google-docs" },
  docs_write: { kind: "files.save", icon: "google-docs", fields: { name: "title" } },
  drive_read: { kind: "drive.files", icon: "google-drive" },
  drive_write: { kind: "files.save", icon: "google-drive", fields: { name: "name" } },
  github_read_files: { kind: "github.read", icon: "github" },
  gmail_draft: { kind: "gmail.send", icon: "gmail", fields: { attachments: "attachments", subject: "subject", to: "to" } },
  gmail_write: { kind: "gmail.send", icon: "gmail", fields: { attachments: "attachments", subject: "subject", to: "to" } },
  gmail_read: { kind: "gmail.read", icon: "gmail", fields: { query: "q" } },
  meet_read: { kind: "meet.read", icon: "google-meet" },
  sheets_read: { kind: "sheets.read", icon: "google-sheets" },
  sheets_write: { kind: "sheets.write", icon: "google-sheets", fields: { name: "title", range: "range", values: "values" } },
  zoho_books_read: { kind: "zoho.read", icon: "zoho-books" },
  zoho_books_write: { kind: "zoho.invoice", icon: "zoho-books" },
};

const KINDS: Record<string, string> = {
  web_search: "web.search",
  http_request: "web.request",
  execute_code: "code.run",
  shell: "code.run",
  github_commit_files: "github.commit",
  recall: "memory.recall",
  todos: "plan.todos",
  "vault.search": "files.search",
  "vault.fetch_content": "files.read",
  "vault.read_chunk": "files.read",
  "vault.upload": "files.save",
  "vault.share": "files.share",
  "vault.unshare": "files.share",
  "vault.read": "files.item",
  "vault.read_image": "files.image",
  "vault.download_link": "files.link",
  credentials: "accounts.credentials",
  meet_write: "meet.space",
  "zoho_books_write.create_contact": "zoho.contact",
  "workflow_run.start": "workflow.run",
  "workflow_run.get": "workflow.run",
  "workflow_run.resume": "workflow.resume",
  "workflow_run.list_suspended": "workflow.waiting",
  "workflow.import": "workflow.pack",
  "workflow.schedule": "workflow.pack",
  "workflow.list": "workflow.pack",
  "tasks.create": "tasks.task",
  "tasks.done": "tasks.task",
  "tasks.list": "tasks.list",
  "browser.navigate": "browser.session",
  "browser.read": "browser.session",
  "browser.screenshot": "browser.session",
  "browser.download": "browser.session",
  "browser.upload": "browser.session",
  "browser.run_plan": "browser.session",
  "browser.run_saved": "browser.session",
  "browser.pursue": "browser.session",
  skillbook: "skills.book",
};

/** The card a call starts with, or none. `name` is the normalised tool name. */
export function toolCard(name: string, args: Record<string, unknown>): ToolCard | undefined {
  const base = toolBaseName(name);
  const action = typeof args.action === "string" ? args.action : undefined;
  const integration = Object.hasOwn(INTEGRATION_CARDS, base) ? INTEGRATION_CARDS[base] : undefined;
  if (integration && (integration.kind !== "zoho.invoice" || action === "create_invoice")) {
    return { kind: integration.kind, tool: base, args, ...(integration.fields ? { fields: integration.fields } : {}), ...(integration.icon ? { icon: integration.icon } : {}) };
  }
  const kind = (action !== undefined && KINDS[`${base}.${action}`]) || (Object.hasOwn(KINDS, base) ? KINDS[base] : undefined);
  if (kind) return { kind, tool: base, args };
  if (!hasBaseLabel(base)) return { kind: "connected.tool", tool: base, args };
  return undefined;
}

/** The card once the result is in: the start of the output, and on failure the cleaned reason. */
export function settledCard(card: ToolCard, output: unknown, failure: string | undefined): ToolCard {
  const settled: ToolCard = { ...card };
  const text = outputText(output);
  if (text !== undefined) settled.output = text;
  if (failure) settled.error = failure;
  return settled;
}
