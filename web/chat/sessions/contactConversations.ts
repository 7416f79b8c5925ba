// A contact's conversations on connected channels (a contact writing in by text message, for
// example). The service files them under channel threads; the client finds them by searching the
// channel sessions for each of the contact's phone numbers and opens the most recent one.
import type { SessionListEntry } from "../types";
import type { SessionsApi } from "./sessionsApi";

export const CONTACT_SEARCH_PAGE_SIZE = 20;

export interface ContactSessions {
  /** Newest activity first. */
  sessions: SessionListEntry[];
  /** Set when no search could be made at all. */
  error?: string;
}

function activityTime(entry: SessionListEntry): number {
  const time = Date.parse(entry.last_activity);
  return Number.isNaN(time) ? -Infinity : time;
}

export async function findContactSessions(api: Pick<SessionsApi, "listSessions">, phones: readonly string[]): Promise<ContactSessions> {
  const found = new Map<string, SessionListEntry>();
  let failures = 0;
  let lastError: string | undefined;
  const numbers = phones.map((phone) => phone.trim()).filter((phone) => phone !== "");
  for (const phone of numbers) {
    const result = await api.listSessions({ page: 1, perPage: CONTACT_SEARCH_PAGE_SIZE, channels: "only", search: phone });
    if (result.error) {
      failures += 1;
      lastError = result.error;
      continue;
    }
    for (const entry of result.sessions) if (!found.has(entry.session_id)) found.set(entry.session_id, entry);
  }
  const sessions = [...found.values()].sort((a, b) => activityTime(b) - activityTime(a));
  return numbers.length > 0 && failures === numbers.length ? { sessions, error: lastError } : { sessions };
}

/** Switches the chat to the contact's most recent channel conversation; its id, or null without one. */
export async function openContactConversation(
  api: Pick<SessionsApi, "listSessions">,
  phones: readonly string[],
  switchSession: (sessionId: string) => Promise<void>,
): Promise<{ sessionId: string | null; error?: string }> {
  const { sessions, error } = await findContactSessions(api, phones);
  const newest = sessions[0];
  if (!newest) return { sessionId: null, ...(error ? { error } : {}) };
  await switchSession(newest.session_id);
  return { sessionId: newest.session_id };
}
