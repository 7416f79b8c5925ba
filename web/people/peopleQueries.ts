// The cached lists of the People screen. Every key starts with "contacts" and the profile, so
// a profile switch never shows another profile's people, and one invalidation of
// ["contacts", profile] refreshes every list after a change.
import { queryOptions } from "@tanstack/react-query";
import { fetchConnectedContacts, fetchContactRequests, listContacts, MENTION_RESULTS, PAGE_SIZE, searchContacts } from "./contactsApi";
import type { ContactListOptions } from "./types";

export const CONTACTS_FRESH_MS = 30_000;
export const REQUESTS_FAILED = "Could not load your connection requests.";
export const CONTACTS_FAILED = "Could not load contacts.";

export const contactsKey = (profileId: string) => ["contacts", profileId] as const;

/** The directory, most recent interaction first and 100 a page unless asked otherwise. */
export const contactsQuery = (profileId: string, options: ContactListOptions = {}) => {
  const asked: ContactListOptions = { page: 1, perPage: PAGE_SIZE, sortBy: "last_interaction", order: "desc", ...options };
  return queryOptions({
    queryKey: [...contactsKey(profileId), "list", asked],
    queryFn: () => listContacts(asked),
    staleTime: CONTACTS_FRESH_MS,
  });
};

export const connectedContactsQuery = (profileId: string) =>
  queryOptions({ queryKey: [...contactsKey(profileId), "connected"], queryFn: fetchConnectedContacts, staleTime: CONTACTS_FRESH_MS });

export const contactRequestsQuery = (profileId: string) =>
  queryOptions({ queryKey: [...contactsKey(profileId), "requests"], queryFn: fetchContactRequests, staleTime: CONTACTS_FRESH_MS });

export const mentionContactsQuery = (profileId: string, query: string) =>
  queryOptions({
    queryKey: [...contactsKey(profileId), "mention", query.trim(), MENTION_RESULTS],
    queryFn: () => searchContacts(query),
    staleTime: CONTACTS_FRESH_MS,
  });
