// What the board shows: the tab configuration (kept per profile), the open tab, and the view
// the list is asked with. Opening a tab starts from its own filters (none for a built-in tab);
// typed search applies 250 ms after the last key, and any change of filter goes back to page 1.
import { useCallback, useEffect, useMemo, useState } from "react";
import { useProfiles } from "../account/profiles/profileContext";
import { useDebouncedValue } from "../ui/useDebouncedValue";
import { defaultView } from "./boardQuery";
import { BUILT_IN_TABS, openTabOf, savedTabOf } from "./tabConfig";
import { loadOpenTab, loadTabConfig, saveOpenTab, saveTabConfig } from "./tabStorage";
import type { BoardOrder, BoardView, BuiltInTab, SavedTab, TabConfig } from "./types";

export const SEARCH_DELAY_MS = 250;

type Filters = Pick<BoardView, "categories" | "people" | "with">;
const noFilters: Filters = { categories: [], people: [], with: "anyone" };

const filtersOf = (tab: SavedTab | undefined): Filters =>
  tab ? { categories: tab.categories, people: tab.people, with: tab.with } : noFilters;

export function useBoardState() {
  const { activeProfileId } = useProfiles();
  const [config, setConfigState] = useState<TabConfig>(() => loadTabConfig(activeProfileId));
  const [openTab, setOpenTab] = useState<string>(() => openTabOf(config, loadOpenTab(activeProfileId)));
  const saved = savedTabOf(config, openTab);
  const [typed, setTyped] = useState(saved?.search ?? "");
  const [filters, setFilters] = useState<Filters>(filtersOf(saved));
  const [page, setPage] = useState(1);
  const [perPage, setPerPage] = useState(defaultView().perPage);
  const [order, setOrderState] = useState<BoardOrder>("default");
  const search = useDebouncedValue(typed, SEARCH_DELAY_MS);

  useEffect(() => setPage(1), [search]);

  const setConfig = useCallback(
    (next: TabConfig) => {
      setConfigState(next);
      saveTabConfig(activeProfileId, next);
      // The open tab may have been hidden or deleted: fall back to the first visible one.
      setOpenTab((current) => openTabOf(next, current));
    },
    [activeProfileId],
  );

  const open = useCallback(
    (id: string, within: TabConfig = config) => {
      const tab = savedTabOf(within, id);
      setOpenTab(id);
      saveOpenTab(activeProfileId, id);
      setTyped(tab?.search ?? "");
      setFilters(filtersOf(tab));
      setPage(1);
    },
    [activeProfileId, config],
  );

  const base: BuiltInTab = saved?.base ?? ((BUILT_IN_TABS as readonly string[]).includes(openTab) ? (openTab as BuiltInTab) : "needs_you");

  const view: BoardView = useMemo(
    () => ({ tab: base, search, ...filters, page, perPage, order }),
    [base, search, filters, page, perPage, order],
  );

  return {
    config,
    setConfig,
    openTab,
    open,
    saved,
    view,
    typed,
    setTyped,
    setFilters: (change: Partial<Filters>) => {
      setFilters((current) => ({ ...current, ...change }));
      setPage(1);
    },
    setPage,
    setPerPage: (size: number) => {
      setPerPage(size);
      setPage(1);
    },
    setOrder: (next: BoardOrder) => {
      setOrderState(next);
      setPage(1);
    },
  };
}

export type BoardState = ReturnType<typeof useBoardState>;
