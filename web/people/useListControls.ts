// The search, sort and paging a list keeps while it is shown. The typed search takes effect
// 250 ms after the last keystroke and sends the list back to its first page.
import { useState } from "react";
import { useDebouncedValue } from "../ui/useDebouncedValue";
import { DEFAULT_SORT, nextSort } from "./listView";
import type { ColumnSort, ContactColumn } from "./types";

export const SEARCH_DEBOUNCE_MS = 250;

export function useListControls() {
  const [typed, setTyped] = useState("");
  const search = useDebouncedValue(typed, SEARCH_DEBOUNCE_MS);
  const [searchedFor, setSearchedFor] = useState(search);
  const [sort, setSort] = useState<ColumnSort>(DEFAULT_SORT);
  const [page, setPage] = useState(1);
  const [perPage, setPerPage] = useState(25);

  // A settled new search starts from page 1 (adjusted while rendering, so no page of the old
  // search is asked for with the new text).
  if (searchedFor !== search) {
    setSearchedFor(search);
    setPage(1);
  }

  return {
    typed,
    search,
    sort,
    page,
    perPage,
    setTyped,
    setPage,
    onSort: (column: ContactColumn) => {
      setSort((current) => nextSort(current, column));
      setPage(1);
    },
    onPerPage: (size: number) => {
      setPerPage(size);
      setPage(1);
    },
  };
}
