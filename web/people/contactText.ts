// How a contact reads on screen: its name, the other names it goes by, its numbers, and whether
// it reached the user through a message rather than an import.
import type { Contact, ContactRequest } from "./types";

function cleanTexts(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return value.filter((entry): entry is string => typeof entry === "string").map((entry) => entry.trim()).filter((entry) => entry !== "");
}

export function contactAliases(contact: Pick<Contact, "aliases">): string[] {
  return cleanTexts(contact.aliases);
}

export function contactPhones(contact: Pick<Contact, "phones">): string[] {
  return cleanTexts(contact.phones);
}

/** The shown name: the name, else the address, else the first number, else "Unknown". */
export function contactName(contact: Pick<Contact, "display_name" | "primary_email" | "phones">): string {
  return contact.display_name?.trim() || contact.primary_email?.trim() || contactPhones(contact)[0] || "Unknown";
}

/** Aliases as the user types them: comma-separated, trimmed, blanks dropped. */
export function parseAliases(typed: string): string[] {
  return cleanTexts(typed.split(","));
}

export const aliasesText = (contact: Pick<Contact, "aliases">): string => contactAliases(contact).join(", ");

const IMPORT_SOURCES: ReadonlySet<string> = new Set(["gmail", "calendar", "google_contacts", "vcf_import", "agent", "manual", "agent_contact"]);

/** A contact that first wrote in on a channel (WhatsApp, a text message) rather than being imported. */
export function isNewFromMessage(contact: Pick<Contact, "source">): boolean {
  return !IMPORT_SOURCES.has(contact.source ?? "");
}

const SOURCE_NAMES: Readonly<Record<string, string>> = { whatsapp: "WhatsApp" };

/** The channel's name as the badge shows it: capital first letter. */
export function sourceName(source: string): string {
  return SOURCE_NAMES[source.toLowerCase()] ?? source.charAt(0).toUpperCase() + source.slice(1);
}

export const reachedYouText = (source: string): string => `Reached you on ${sourceName(source)}`;

/** "{n} unread", or "99+" above 99; nothing without any. */
export function unreadText(count: number | null | undefined): string | null {
  if (typeof count !== "number" || !Number.isFinite(count) || count < 1) return null;
  return count > 99 ? "99+" : `${Math.floor(count)} unread`;
}

/** A request, shown in the lists like a contact who asked to connect. */
export function requestAsContact(request: ContactRequest): Contact {
  return {
    id: request.id,
    display_name: request.display_name ?? null,
    primary_email: request.email ?? null,
    phones: [],
    photo_url: request.photo_url ?? null,
    aliases: [],
    source: "velto",
    interaction_count: 0,
    velto_user_id: request.from_user_id,
    relationship: "request_received",
    created_at: request.created_at ?? null,
  };
}
