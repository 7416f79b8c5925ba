// What the "@" picker lists for a query: contacts (the People search) and saved items, each
// searched once the query has been stable for a moment and kept for 30 s, so typing back and
// forth is instant.
import { useQuery } from "@tanstack/react-query";
import { useProfiles } from "../../account/profiles/profileContext";
import { MENTION_DEBOUNCE_MS, useContactMentionPicker } from "../../people";
import { useDebouncedValue } from "../../ui/useDebouncedValue";
import { mayHaveMoreMentions, vaultMentionItemsQuery } from "../../vault";
import { ITEMS_FAILED, pickerOptions, type PickerOption } from "./pickerOptions";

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
  const settled = useDebouncedValue(query, MENTION_DEBOUNCE_MS);
  const contacts = useContactMentionPicker(open, query);
  const items = useQuery({ ...vaultMentionItemsQuery(activeProfileId ?? "", settled.trim()), enabled: open && activeProfileId !== null, retry: false });
  const foundItems = items.data ?? [];
  return {
    options: pickerOptions(contacts.contacts, foundItems, settled),
    loading: contacts.loading || items.isLoading,
    contactsError: contacts.error,
    itemsError: items.isError ? ITEMS_FAILED : null,
    retryItems: () => void items.refetch(),
    mayHaveMore: mayHaveMoreMentions(foundItems),
  };
}
