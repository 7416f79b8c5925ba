import { describe, expect, it } from "vitest";
import { currentPage, pageCaption, pageCount, pageSlice } from "./pager";

describe("pages of 50", () => {
  it.each([
    // total, chosen page, caption, pages
    [120, 1, "1–50 of 120", 3],
    [120, 2, "51–100 of 120", 3],
    [120, 3, "101–120 of 120", 3],
    [50, 1, "1–50 of 50", 1],
    [51, 2, "51–51 of 51", 2],
    [0, 1, "0–0 of 0", 1],
  ])("%i items on page %i read %s of %i pages", (total, page, caption, pages) => {
    expect(pageCaption(page, total)).toBe(caption);
    expect(pageCount(total)).toBe(pages);
    const list = Array.from({ length: total }, (_, i) => i);
    const slice = pageSlice(list, page);
    expect(slice[0] ?? null).toBe(total === 0 ? null : (page - 1) * 50);
    expect(slice.length).toBe(Math.max(0, Math.min(50, total - (page - 1) * 50)));
  });

  it.each([
    // chosen page, chosen for, shown with, total, page shown
    [3, "custom:a|", "custom:a|", 120, 3],
    [3, "custom:a|", "custom:a|inv", 120, 1], // the search changed
    [3, "custom:a|", "custom:b|", 120, 1], // another folder
    [3, "custom:a|", "custom:a|", 60, 2], // items went away: never past the last page
    [0, "recents|", "recents|", 10, 1],
  ])("page %i chosen in %s, shown in %s with %i items, is page %i", (page, scope, now, total, shown) => {
    expect(currentPage({ page, scope }, now, total)).toBe(shown);
  });
});
