// Device preferences in local storage. Storage can be blocked outright (privacy settings,
// some embedded views): reads then fall back to the caller's default and writes are dropped,
// because a preference that does not stick is better than a screen that does not open.

export function readPreference(key: string): string | null {
  try {
    return window.localStorage.getItem(key);
  } catch {
    return null;
  }
}

/** Stores `value` under `key`, or removes the key when `value` is null. */
export function writePreference(key: string, value: string | null): void {
  try {
    if (value === null) window.localStorage.removeItem(key);
    else window.localStorage.setItem(key, value);
  } catch {
    // Blocked or full: the choice lasts for this page only.
  }
}
