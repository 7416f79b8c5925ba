// The list call's query for a board view: only what is set is sent, so the service's defaults
// (every tab, its own order, 25 a page) hold for the rest.
import type { BoardView } from "./types";

export const DEFAULT_PER_PAGE = 25;

export function boardQuery(view: BoardView): URLSearchParams {
  const params = new URLSearchParams();
  if (view.tab !== "all") params.set("tab", view.tab);
  if (view.categories.length > 0) params.set("category", view.categories.join(","));
  const search = view.search.trim();
  if (search) params.set("search", search);
  params.set("page", String(view.page));
  params.set("per_page", String(view.perPage));
  // Done keeps the service's own order: latest finished first.
  if (view.tab !== "finished") {
    if (view.order === "default") {
      params.set("sort_by", "priority");
      params.set("order", "desc");
    } else {
      params.set("sort_by", "created_at");
      params.set("order", view.order === "newest" ? "desc" : "asc");
    }
  }
  if (view.people.length > 0) params.set("people", view.people.join(","));
  if (view.with === "velto") params.set("with", "velto");
  return params;
}

export const defaultView = (tab: BoardView["tab"] = "needs_you"): BoardView => ({
  tab,
  search: "",
  categories: [],
  people: [],
  with: "anyone",
  page: 1,
  perPage: DEFAULT_PER_PAGE,
  order: "default",
});

/** Whether the view narrows its tab: the board then offers to keep it as a tab of its own. */
export const isFiltered = (view: Pick<BoardView, "search" | "categories" | "people" | "with">): boolean =>
  view.search.trim() !== "" || view.categories.length > 0 || view.people.length > 0 || view.with === "velto";
