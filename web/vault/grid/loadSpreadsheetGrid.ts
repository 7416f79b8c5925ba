// The grid's code (and the grid library with its styles) is fetched the first time a table is
// expanded, or a moment before when the pointer or keyboard reaches "Expand".
type GridModule = typeof import("./SpreadsheetGrid");

let loading: Promise<GridModule> | null = null;

export function loadSpreadsheetGrid(): Promise<GridModule> {
  if (!loading) {
    loading = import("./SpreadsheetGrid");
    // A failed fetch (offline, a new release replacing the files) may succeed on a later try.
    loading.catch(() => {
      loading = null;
    });
  }
  return loading;
}
