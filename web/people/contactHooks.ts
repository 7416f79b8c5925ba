// The hooks other screens use for contacts: the directory, the connected people, the requests
// waiting on the user and the composer's "@" search. None of them asks anything while no
// profile is active.
import { useQuery, useQueryClient } from "@tanstack/react-query";
import { useCallback } from "react";
import { useProfiles } from "../account/profiles/profileContext";
import { friendlyErrorMessage } from "../platform/errors/friendlyError";
import { useDebouncedValue } from "../ui/useDebouncedValue";
import { connectedContactsQuery, contactRequestsQuery, contactsKey, contactsQuery, CONTACTS_FAILED, mentionContactsQuery, REQUESTS_FAILED } from "./peopleQueries";
import type { Contact, ContactListOptions } from "./types";

const NO_PROFILE = "";
export const MENTION_DEBOUNCE_MS = 150;

function useProfileId(): { profileId: string; enabled: boolean } {
  const { activeProfileId } = useProfiles();
  return { profileId: activeProfileId ?? NO_PROFILE, enabled: activeProfileId !== null };
}

export function useContacts(options: ContactListOptions = {}) {
  const { profileId, enabled } = useProfileId();
  return useQuery({ ...contactsQuery(profileId, options), enabled });
}

export function useConnectedContacts() {
  const { profileId, enabled } = useProfileId();
  return useQuery({ ...connectedContactsQuery(profileId), enabled });
}

export function useContactRequests() {
  const { profileId, enabled } = useProfileId();
  const query = useQuery({ ...contactRequestsQuery(profileId), enabled });
  return { ...query, errorText: query.isError ? friendlyErrorMessage(query.error, REQUESTS_FAILED) : null };
}

/** Everything cached about this profile's people, read again (after any change to them). */
export function useRefreshContacts(): () => Promise<void> {
  const queryClient = useQueryClient();
  const { profileId } = useProfileId();
  return useCallback(() => queryClient.invalidateQueries({ queryKey: contactsKey(profileId) }), [queryClient, profileId]);
}

export interface ContactMentionPicker {
  contacts: Contact[];
  loading: boolean;
  error: string | null;
}

/** Contacts for what follows "@", searched once typing has paused; kept 30 s, so going back is instant. */
export function useContactMentionPicker(open: boolean, query: string): ContactMentionPicker {
  const { profileId, enabled } = useProfileId();
  const settled = useDebouncedValue(query, MENTION_DEBOUNCE_MS);
  const search = useQuery({ ...mentionContactsQuery(profileId, settled), enabled: enabled && open, retry: false });
  return { contacts: search.data ?? [], loading: search.isLoading, error: search.isError ? CONTACTS_FAILED : null };
}
