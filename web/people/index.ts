// People: contacts, connection requests and invites. Other areas use the hooks and the text
// helpers; the screen itself is loaded on its own.
export type { Contact, ContactRequest, Relationship } from "./types";
export { contactAliases, contactName, contactPhones, isNewFromMessage } from "./contactText";
export { findContactById, listContacts, searchContacts } from "./contactsApi";
export { ContactActionError } from "./connectionCalls";
export {
  MENTION_DEBOUNCE_MS,
  useConnectedContacts,
  useContactMentionPicker,
  useContactRequests,
  useContacts,
  useRefreshContacts,
  type ContactMentionPicker,
} from "./contactHooks";
export { contactRequestsQuery } from "./peopleQueries";
export { useAcceptInviteLink } from "./useAcceptInviteLink";
