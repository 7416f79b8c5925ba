// The "@" picker's rows: contacts first, then saved items whose name contains the query,
// with the texts the picker shows around them.
import type { VaultReference } from "../types";
import type { Contact } from "../../people";

export interface PickerItem {
  id: string;
  name: string;
  kind: string;
}

export type PickerOption = { type: "contact"; contact: Contact } | { type: "item"; item: PickerItem };

export const MORE_ITEMS_HINT = "Showing the 100 most recent files. Search to narrow it down.";
export const PICKER_HINT = "↑↓ to navigate · Enter to select · Esc to close";
export const ITEMS_FAILED = "Could not load saved files.";

/** The service's search may match more than names; the picker lists only names that contain the query. */
export function itemsNamed(items: readonly PickerItem[], query: string): PickerItem[] {
  const needle = query.trim().toLowerCase();
  return needle ? items.filter((item) => item.name.toLowerCase().includes(needle)) : items.slice();
}

export function pickerOptions(contacts: readonly Contact[], items: readonly PickerItem[], query: string): PickerOption[] {
  return [
    ...contacts.map((contact): PickerOption => ({ type: "contact", contact })),
    ...itemsNamed(items, query).map((item): PickerOption => ({ type: "item", item })),
  ];
}

export function asReference(item: PickerItem): VaultReference {
  return { itemId: item.id, name: item.name, kind: item.kind };
}
