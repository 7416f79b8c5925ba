// Whether home shows the conversation (transcript above the composer) or the greeting. While
// nothing is known yet, a flag remembered from the last visit decides, so a returning user
// does not see the greeting flash before their conversation.
import { readPreference, writePreference } from "../../ui/preferenceStorage";
import type { SessionListEntry } from "../types";

export interface HomeLayoutFacts {
  messageCount: number;
  /** Messages the service says the open thread holds. */
  storedMessageCount: number;
  incognito: boolean;
  sessionId: string | null;
  list: readonly SessionListEntry[];
  earlierLoaded: boolean;
  earlierAvailable: boolean;
  workflowThreadOpen: boolean;
  switching: boolean;
  hasError: boolean;
  rememberedHasChat: boolean;
}

export function showsConversation(facts: HomeLayoutFacts): boolean {
  if (facts.messageCount > 0 || facts.storedMessageCount > 0) return true;
  // The open thread joins the list as soon as the service confirms it, so only another
  // conversation counts: otherwise a connected user would never see the greeting.
  if (!facts.incognito && facts.list.some((entry) => !entry.workflow_id && entry.session_id !== facts.sessionId)) return true;
  if (facts.earlierLoaded || facts.earlierAvailable || facts.workflowThreadOpen || facts.switching) return true;
  const nothingKnown = !facts.incognito && facts.sessionId === null && facts.list.length === 0 && !facts.hasError;
  return nothingKnown && facts.rememberedHasChat;
}

const FLAG_PREFIX = "velto:home-has-chat:";

export function readHomeHasChat(profileId: string | null): boolean {
  return readPreference(FLAG_PREFIX + (profileId ?? "last")) === "true";
}

export function rememberHomeHasChat(profileId: string | null, hasChat: boolean): void {
  const value = hasChat ? "true" : "false";
  if (profileId) writePreference(FLAG_PREFIX + profileId, value);
  writePreference(`${FLAG_PREFIX}last`, value);
}
