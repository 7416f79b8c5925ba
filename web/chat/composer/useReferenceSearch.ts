// What the "@" picker lists for a query: contacts and saved items, each searched once the
// query has been stable for a moment and kept for 30 s, so typing back and forth is instant.
import { useQuery } from "@tanstack/react-query";
import { useProfiles } from "../../account/profiles/profileContext";
import { mayHaveMoreMentions, vaultMentionItemsQuery } from "../../vault";
import { CONTACT_RESULTS, searchContacts, type MentionContact } from "./commandRequests";
import { CONTACTS_FAILED, ITEMS_FAILED, PICKER_DEBOUNCE_MS, pickerOptions, type PickerOption } from "./pickerOptions";
import { useDebouncedValue } from "./useDebouncedValue";

const KEPT_MS = 30_000;

export interface ReferenceSearch {
  options: PickerOption[];
  loading: boolean;
  contactsError: string | null;
  itemsError: string | null;
  retryItems(): void;
  /** The service sent a full page of items: there may be more than are listed. */
  mayHaveMore: boolean;
}

export function useReferenceSearch(open: boolean, query: string): ReferenceSearch {
  const { activeProfileId } = useProfiles();
  const settled = useDebouncedValue(query, PICKER_DEBOUNCE_MS);
  const enabled = open && activeProfileId !== null;
  const contacts = useQuery({
    queryKey: ["contacts", activeProfileId ?? "", "mention", settled.trim(), CONTACT_RESULTS],
    queryFn: () => searchContacts(settled),
    staleTime: KEPT_MS,
    enabled,
    retry: false,
  });
  const items = useQuery({ ...vaultMentionItemsQuery(activeProfileId ?? "", settled.trim()), enabled, retry: false });
  const foundContacts: MentionContact[] = contacts.data ?? [];
  const foundItems = items.data ?? [];
  return {
    options: pickerOptions(foundContacts, foundItems, settled),
    loading: contacts.isLoading || items.isLoading,
    contactsError: contacts.isError ? CONTACTS_FAILED : null,
    itemsError: items.isError ? ITEMS_FAILED : null,
    retryItems: () => void items.refetch(),
    mayHaveMore: mayHaveMoreMentions(foundItems),
  };
}
