// The board's tabs: which show, in what order, and the user's saved tabs. Kept per profile in
// local storage; an older stored shape is converted once and written back under the new key.
// Every change is a pure function of the configuration, so the tab strip and its menu only
// ever show a configuration these rules produced.
import type { BoardView, BuiltInTab, SavedTab, TabConfig } from "./types";

export const BUILT_IN_TABS: readonly BuiltInTab[] = ["needs_you", "working", "all", "finished"];

export const BUILT_IN_LABELS: Record<BuiltInTab, string> = {
  needs_you: "Needs you",
  working: "Working",
  all: "All",
  finished: "Done",
};

const profileKeyPart = (profileId: string | null) => profileId ?? "none";
export const tabsKey = (profileId: string | null) => `velto:task-tabs:v2:${profileKeyPart(profileId)}`;
export const openTabKey = (profileId: string | null) => `velto:task-tab-open:v2:${profileKeyPart(profileId)}`;
export const legacyTabsKey = (profileId: string | null) => `velto:task-tabs:${profileKeyPart(profileId)}`;
export const legacyOpenTabKey = (profileId: string | null) => `velto:task-tab-open:${profileKeyPart(profileId)}`;

export const defaultTabConfig = (): TabConfig => ({ order: [...BUILT_IN_TABS], hidden: ["all"], saved: [] });

const LEGACY_IDS: Record<string, string> = { todo: "needs_you", done: "finished" };
const strings = (value: unknown): string[] => (Array.isArray(value) ? value.filter((item): item is string => typeof item === "string") : []);
const isBuiltIn = (id: unknown): id is BuiltInTab => typeof id === "string" && (BUILT_IN_TABS as readonly string[]).includes(id);

function readSavedTab(value: unknown, legacy: boolean): SavedTab | null {
  if (typeof value !== "object" || value === null) return null;
  const raw = value as Record<string, unknown>;
  if (typeof raw.id !== "string" || !raw.id) return null;
  const base = legacy && typeof raw.base === "string" ? (LEGACY_IDS[raw.base] ?? raw.base) : raw.base;
  if (!isBuiltIn(base)) return null;
  let categories = strings(raw.categories);
  if (legacy && categories.length === 0 && typeof raw.category === "string" && raw.category) categories = [raw.category];
  if (legacy) categories = categories.map((slug) => (slug === "__none__" ? "none" : slug));
  const withVelto = raw.with === "velto" && base === "working";
  return {
    id: raw.id,
    label: typeof raw.label === "string" && raw.label.trim() ? raw.label : BUILT_IN_LABELS[base],
    base,
    search: typeof raw.search === "string" ? raw.search : "",
    categories,
    people: strings(raw.people),
    with: withVelto ? "velto" : "anyone",
  };
}

/** Appends tab ids missing from the order and drops ids that no longer name a tab. */
export function normaliseTabs(config: TabConfig): TabConfig {
  const known = [...BUILT_IN_TABS, ...config.saved.map((tab) => tab.id)];
  const order = [...new Set(config.order.filter((id) => known.includes(id)))];
  for (const id of known) if (!order.includes(id)) order.push(id);
  const hidden = [...new Set(config.hidden.filter((id) => known.includes(id)))];
  // At least one tab always shows.
  if (order.every((id) => hidden.includes(id))) hidden.splice(hidden.indexOf(order[0]), 1);
  return { order, hidden, saved: config.saved };
}

/** A stored configuration (new shape, or the old one when `legacy`), or the default for anything unreadable. */
export function parseTabConfig(text: string | null, legacy = false): TabConfig {
  if (!text) return defaultTabConfig();
  let raw: unknown;
  try {
    raw = JSON.parse(text);
  } catch {
    return defaultTabConfig();
  }
  if (typeof raw !== "object" || raw === null) return defaultTabConfig();
  const stored = raw as Record<string, unknown>;
  const rename = (id: string) => (legacy ? (LEGACY_IDS[id] ?? id) : id);
  const saved = (Array.isArray(stored.saved) ? stored.saved : [])
    .map((tab) => readSavedTab(tab, legacy))
    .filter((tab): tab is SavedTab => tab !== null);
  const order = Array.isArray(stored.order) ? strings(stored.order).map(rename) : defaultTabConfig().order;
  let hidden = Array.isArray(stored.hidden) ? strings(stored.hidden).map(rename) : defaultTabConfig().hidden;
  // Done used to be hideable by default; it shows after the conversion.
  if (legacy) hidden = hidden.filter((id) => id !== "finished");
  return normaliseTabs({ order, hidden, saved });
}

export const parseOpenTab = (text: string | null, legacy = false): string | null =>
  text ? (legacy ? (LEGACY_IDS[text] ?? text) : text) : null;

export const visibleTabs = (config: TabConfig): string[] => config.order.filter((id) => !config.hidden.includes(id));

/** The tab to show: the one asked for while it exists and shows, else the first visible one. */
export function openTabOf(config: TabConfig, wanted: string | null): string {
  const visible = visibleTabs(config);
  return wanted !== null && visible.includes(wanted) ? wanted : visible[0];
}

export const savedTabOf = (config: TabConfig, id: string): SavedTab | undefined => config.saved.find((tab) => tab.id === id);

export function tabLabel(config: TabConfig, id: string): string {
  return isBuiltIn(id) ? BUILT_IN_LABELS[id] : (savedTabOf(config, id)?.label ?? "");
}

/** Swaps the tab with its visible neighbour on that side; no change at either end. */
export function moveTab(config: TabConfig, id: string, side: "left" | "right"): TabConfig {
  const visible = visibleTabs(config);
  const at = visible.indexOf(id);
  const neighbour = visible[side === "left" ? at - 1 : at + 1];
  if (at < 0 || neighbour === undefined) return config;
  const order = [...config.order];
  const from = order.indexOf(id);
  const to = order.indexOf(neighbour);
  [order[from], order[to]] = [order[to], order[from]];
  return { ...config, order };
}

export const canHide = (config: TabConfig, id: string): boolean => visibleTabs(config).includes(id) && visibleTabs(config).length > 1;

export const hideTab = (config: TabConfig, id: string): TabConfig =>
  canHide(config, id) ? { ...config, hidden: [...config.hidden, id] } : config;

export const showTab = (config: TabConfig, id: string): TabConfig => ({ ...config, hidden: config.hidden.filter((hidden) => hidden !== id) });

export function renameTab(config: TabConfig, id: string, label: string): TabConfig {
  const name = label.trim();
  if (!name) return config;
  return { ...config, saved: config.saved.map((tab) => (tab.id === id ? { ...tab, label: name } : tab)) };
}

export const deleteTab = (config: TabConfig, id: string): TabConfig =>
  normaliseTabs({ ...config, saved: config.saved.filter((tab) => tab.id !== id) });

/** A new saved tab goes last in the order (and shows). */
export function addSavedTab(config: TabConfig, tab: SavedTab): TabConfig {
  return normaliseTabs({ order: [...config.order, tab.id], hidden: config.hidden, saved: [...config.saved, tab] });
}

export const updateSavedTab = (config: TabConfig, tab: SavedTab): TabConfig => ({
  ...config,
  saved: config.saved.map((saved) => (saved.id === tab.id ? tab : saved)),
});

/** "with Velto" only narrows Working; any other base drops it. */
export function savedTabFrom(fields: Omit<SavedTab, "id">, id: string): SavedTab {
  return {
    id,
    label: fields.label.trim(),
    base: fields.base,
    search: fields.search.trim(),
    categories: [...fields.categories],
    people: [...fields.people],
    with: fields.base === "working" ? fields.with : "anyone",
  };
}

export const newSavedTabId = (uuid: string = crypto.randomUUID()) => `saved_${uuid}`;

const sorted = (list: readonly string[]) => [...list].sort();
const same = (a: readonly string[], b: readonly string[]) => sorted(a).join("\n") === sorted(b).join("\n");

/** Whether the board's filters differ from what the saved tab keeps ("Update tab"). */
export function differsFromSaved(tab: SavedTab, view: Pick<BoardView, "search" | "categories" | "people" | "with">): boolean {
  return tab.search.trim() !== view.search.trim() || !same(tab.categories, view.categories) || !same(tab.people, view.people) || tab.with !== view.with;
}

/** The saved tab's one-line summary: "{base label} · {who} · {categories} · “{words}”". */
export function savedTabSummary(tab: SavedTab, who: string, categories: string): string {
  const parts = [BUILT_IN_LABELS[tab.base]];
  if (who) parts.push(who);
  if (categories) parts.push(categories);
  if (tab.search.trim()) parts.push(`“${tab.search.trim()}”`);
  return parts.join(" · ");
}
