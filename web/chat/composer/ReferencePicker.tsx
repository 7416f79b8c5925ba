// The "@" picker: contacts to mention and saved files to attach, driven from the text box.
import { Check } from "lucide-react";
import { Button, cx, Spinner } from "../../ui";
import { itemKindName, mentionName, pickerEmptyText } from "./mentionTrigger";
import { MORE_ITEMS_HINT, PICKER_HINT, type PickerOption } from "./pickerOptions";
import type { ReferenceSearch } from "./useReferenceSearch";

export interface ReferencePickerProps {
  id: string;
  query: string;
  search: ReferenceSearch;
  highlight: number;
  attachedItemIds: ReadonlySet<string>;
  onPick(option: PickerOption): void;
  onHighlight(index: number): void;
}

export const pickerOptionId = (pickerId: string, index: number) => `${pickerId}-${index}`;

function OptionRow({ option, attached }: { option: PickerOption; attached: boolean }) {
  if (option.type === "contact") {
    const name = mentionName(option.contact);
    return (
      <>
        <span className="truncate font-medium">{name}</span>
        {option.contact.primary_email && option.contact.primary_email !== name ? (
          <span className="truncate text-muted-foreground">{option.contact.primary_email}</span>
        ) : null}
      </>
    );
  }
  return (
    <>
      <span className="truncate font-medium">{option.item.name}</span>
      <span className="text-muted-foreground">{itemKindName(option.item.kind)}</span>
      {attached ? <Check aria-label="Attached" className="ml-auto size-4 shrink-0" /> : null}
    </>
  );
}

export function ReferencePicker({ id, query, search, highlight, attachedItemIds, onPick, onHighlight }: ReferencePickerProps) {
  const { options } = search;
  const firstItem = options.findIndex((option) => option.type === "item");
  const contactCount = firstItem < 0 ? options.length : firstItem;
  const row = (option: PickerOption, index: number) => (
    <li
      key={option.type === "contact" ? `c-${option.contact.id}` : `i-${option.item.id}`}
      id={pickerOptionId(id, index)}
      role="option"
      aria-selected={index === highlight}
      className={cx("flex cursor-default items-center gap-2 rounded-md px-2 py-1.5 text-sm", index === highlight && "bg-accent text-accent-foreground")}
      onMouseEnter={() => onHighlight(index)}
      onMouseDown={(event) => event.preventDefault()}
      onClick={() => onPick(option)}
    >
      <OptionRow option={option} attached={option.type === "item" && attachedItemIds.has(option.item.id)} />
    </li>
  );
  return (
    <div className="absolute inset-x-0 bottom-full z-30 mb-2 overflow-hidden rounded-xl border border-border bg-popover text-popover-foreground shadow-lg">
      <ul role="listbox" id={id} aria-label="References" className="max-h-80 overflow-y-auto p-1">
        {contactCount > 0 ? (
          <li role="presentation" className="px-2 pt-1 pb-0.5 text-xs font-medium text-muted-foreground">
            Reference a contact
          </li>
        ) : null}
        {options.slice(0, contactCount).map((option, index) => row(option, index))}
        {firstItem >= 0 ? (
          <li role="presentation" className="px-2 pt-2 pb-0.5 text-xs font-medium text-muted-foreground">
            Reference saved file
          </li>
        ) : null}
        {options.slice(contactCount).map((option, index) => row(option, contactCount + index))}
      </ul>
      <div className="space-y-1 border-t border-border px-3 py-2 text-xs text-muted-foreground">
        {search.loading && options.length === 0 ? (
          <p className="flex items-center gap-2">
            <Spinner size="sm" /> Loading…
          </p>
        ) : null}
        {!search.loading && options.length === 0 && !search.itemsError ? <p>{pickerEmptyText(query)}</p> : null}
        {search.contactsError ? <p role="alert">{search.contactsError}</p> : null}
        {search.itemsError ? (
          <p role="alert" className="flex items-center gap-2">
            {search.itemsError}
            <Button size="sm" variant="ghost" onMouseDown={(event) => event.preventDefault()} onClick={search.retryItems}>
              Retry
            </Button>
          </p>
        ) : null}
        {search.mayHaveMore ? <p>{MORE_ITEMS_HINT}</p> : null}
        <p>{PICKER_HINT}</p>
      </div>
    </div>
  );
}
