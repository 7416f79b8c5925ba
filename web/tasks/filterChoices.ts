// The People and Category filters' rows and button texts. Categories come from the profile's
// list and from the board's counts (a slug may only appear there); "general" and "none" are
// one "General" row, since both mean a task filed nowhere in particular.
import type { TaskCategory } from "./types";

export interface CategoryRow {
  key: string;
  label: string;
  /** The slugs the row stands for in the list query. */
  slugs: string[];
  count: number;
}

const isGeneral = (slug: string, label?: string | null) => slug === "none" || slug === "general" || label?.trim().toLowerCase() === "general";

export function categoryRows(categories: readonly TaskCategory[], byCategory: ReadonlyArray<{ slug: string; count: number }>): CategoryRow[] {
  const counts = new Map(byCategory.map((entry) => [entry.slug, entry.count]));
  const general: CategoryRow = { key: "none", label: "General", slugs: ["none"], count: 0 };
  const rows: CategoryRow[] = [];
  const seen = new Set<string>();
  const add = (slug: string, label: string | null | undefined) => {
    if (seen.has(slug)) return;
    seen.add(slug);
    const count = counts.get(slug) ?? 0;
    if (isGeneral(slug, label)) {
      if (!general.slugs.includes(slug)) general.slugs.push(slug);
      general.count += count;
    } else rows.push({ key: slug, label: label?.trim() || slug, slugs: [slug], count });
  };
  add("none", "General");
  for (const category of categories) add(category.slug, category.label);
  for (const entry of byCategory) add(entry.slug, null);
  return [general, ...rows.sort((a, b) => a.label.localeCompare(b.label))];
}

export function categoryButtonText(chosen: readonly string[], rows: readonly CategoryRow[]): string {
  const picked = rows.filter((row) => row.slugs.some((slug) => chosen.includes(slug)));
  if (picked.length === 0) return "Every category";
  if (picked.length === 1) return picked[0].label;
  return `${picked.length} categories`;
}

export function peopleButtonText(chosenNames: readonly string[], withVelto: boolean): string {
  if (withVelto) return "Velto";
  if (chosenNames.length === 0) return "Everyone";
  if (chosenNames.length === 1) return chosenNames[0];
  return `${chosenNames.length} people`;
}

/** Choosing or un-choosing a row: every slug it stands for goes in or out together. */
export function toggleCategory(chosen: readonly string[], row: CategoryRow): string[] {
  const on = row.slugs.some((slug) => chosen.includes(slug));
  return on ? chosen.filter((slug) => !row.slugs.includes(slug)) : [...chosen, ...row.slugs];
}
