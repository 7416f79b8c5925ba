// The items of the open place, a page at a time, or the sentence that says why there are none.
import { EmptyState } from "../../ui";
import type { VaultItemView } from "../types";
import type { FolderKey } from "./folderKeys";
import { ItemList, type ItemListProps } from "./ItemList";
import { Pager } from "./Pager";

export interface ItemSectionProps extends Omit<ItemListProps, "items"> {
  /** Every item the place lists (all pages). */
  all: readonly VaultItemView[];
  pageItems: VaultItemView[];
  page: number;
  search: string;
  openKey: FolderKey | null;
  onPage(page: number): void;
  onBackToRoot(): void;
}

export function ItemSection({ all, pageItems, page, search, openKey, onPage, onBackToRoot, ...list }: ItemSectionProps) {
  if (all.length === 0) {
    if (search.trim() !== "") {
      return <EmptyState title={`No files match “${search.trim()}”`} message="Try a shorter word, or clear the search to see everything." />;
    }
    if (openKey === null) return null;
    return (
      <EmptyState
        title="This folder is empty."
        message="Go back to Folders to see everything you've saved."
        action={{ label: "Go back to Folders", onClick: onBackToRoot }}
      />
    );
  }
  return (
    <div>
      <ItemList items={pageItems} {...list} />
      <Pager page={page} total={all.length} onPage={onPage} />
    </div>
  );
}
