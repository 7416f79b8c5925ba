// Icons of tool calls: one per kind of tool (and per operation where that reads better), the
// brand tile of an integration card, and the mark of how a call went.
import {
  BookOpen,
  Brain,
  CalendarDays,
  Check,
  ClipboardList,
  Code,
  Contact,
  FileText,
  FolderGit2,
  Globe,
  HardDrive,
  Image,
  KeyRound,
  Link,
  ListTodo,
  LoaderCircle,
  type LucideIcon,
  Mail,
  MessageCircle,
  Network,
  Plug,
  ReceiptText,
  Search,
  Settings,
  Share2,
  Sheet,
  Square,
  Terminal,
  Users,
  Video,
  Workflow,
  X,
} from "lucide-react";
import { cx } from "../../ui";
import type { ToolEntry } from "../types";
import { toolBaseName } from "./toolName";

const TOOL_ICONS: Record<string, LucideIcon> = {
  vault: FileText,
  recall: Brain,
  credentials: KeyRound,
  http_request: Network,
  github_read_files: FolderGit2,
  github_commit_files: FolderGit2,
  skillbook: BookOpen,
  workflow: Workflow,
  workflow_run: Workflow,
  settings: Settings,
  gmail_read: Mail,
  gmail_draft: Mail,
  gmail_write: Mail,
  gmail_organize: Mail,
  calendar_read: CalendarDays,
  calendar_write: CalendarDays,
  drive_read: HardDrive,
  drive_write: HardDrive,
  docs_read: FileText,
  docs_write: FileText,
  sheets_read: Sheet,
  sheets_write: Sheet,
  meet_read: Video,
  meet_write: Video,
  execute_code: Code,
  shell: Terminal,
  web_search: Search,
  todos: ListTodo,
  browser: Globe,
  contacts: Contact,
  exchange: Users,
  notify_owner: MessageCircle,
  tasks: ClipboardList,
  zoho_books_read: ReceiptText,
  zoho_books_write: ReceiptText,
};

const ACTION_ICONS: Record<string, LucideIcon> = {
  "vault.search": Search,
  "vault.read_image": Image,
  "vault.download_link": Link,
  "vault.share": Share2,
  "vault.unshare": Share2,
};

/** The icon of a call's tool, or undefined for tools without one. */
export function toolIconOf(entry: Pick<ToolEntry, "name" | "action">): LucideIcon | undefined {
  if (entry.name.startsWith("mcp__")) return Plug;
  const base = toolBaseName(entry.name);
  const key = `${base}.${entry.action}`;
  if (entry.action && Object.hasOwn(ACTION_ICONS, key)) return ACTION_ICONS[key];
  return Object.hasOwn(TOOL_ICONS, base) ? TOOL_ICONS[base] : undefined;
}

/** A running call shows its tool (or a spinner for tools without an icon); a settled one how it went. */
export function StatusIcon({ entry, className }: { entry: ToolEntry; className?: string }) {
  const classes = cx("size-3.5 shrink-0", className);
  if (entry.status === "done") return <Check aria-hidden="true" className={cx(classes, "text-success")} />;
  if (entry.status === "error") return <X aria-hidden="true" className={cx(classes, "text-destructive")} />;
  if (entry.status === "stopped") return <Square aria-hidden="true" className={cx(classes, "text-muted-foreground")} />;
  const Icon = toolIconOf(entry);
  if (!Icon) return <LoaderCircle aria-hidden="true" className={cx(classes, "motion-safe:animate-spin text-muted-foreground")} />;
  return <Icon aria-hidden="true" className={cx(classes, "motion-safe:animate-pulse text-muted-foreground")} />;
}

const BRANDS: Record<string, { icon: LucideIcon; tint: string }> = {
  gmail: { icon: Mail, tint: "bg-red-500/15 text-red-600 dark:text-red-400" },
  calendar: { icon: CalendarDays, tint: "bg-blue-500/15 text-blue-600 dark:text-blue-400" },
  "google-docs": { icon: FileText, tint: "bg-blue-500/15 text-blue-600 dark:text-blue-400" },
  "google-drive": { icon: HardDrive, tint: "bg-amber-500/15 text-amber-600 dark:text-amber-400" },
  "google-sheets": { icon: Sheet, tint: "bg-green-500/15 text-green-700 dark:text-green-400" },
  "google-meet": { icon: Video, tint: "bg-teal-500/15 text-teal-700 dark:text-teal-400" },
  github: { icon: FolderGit2, tint: "bg-foreground/10 text-foreground" },
  "zoho-books": { icon: ReceiptText, tint: "bg-orange-500/15 text-orange-600 dark:text-orange-400" },
};

/** The brand tile of an integration card; the tool's own icon for cards without a brand. */
export function CardIcon({ brand, entry }: { brand?: string; entry: ToolEntry }) {
  const known = brand && Object.hasOwn(BRANDS, brand) ? BRANDS[brand] : undefined;
  const Icon = known?.icon ?? toolIconOf(entry) ?? Plug;
  return (
    <span aria-hidden="true" className={cx("inline-flex size-6 shrink-0 items-center justify-center rounded-md", known?.tint ?? "bg-muted text-muted-foreground")}>
      <Icon className="size-3.5" />
    </span>
  );
}
