// How long ago something happened, in the words the item, share and page lists use.
const MINUTE = 60_000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;

export function relativeTimeText(time: string | number | Date | null | undefined, now: number = Date.now()): string {
  if (time === null || time === undefined || time === "") return "—";
  const at = new Date(time).getTime();
  if (Number.isNaN(at)) return "—";
  const elapsed = Math.max(0, now - at);
  if (elapsed < 5_000) return "just now";
  if (elapsed < MINUTE) return `${Math.floor(elapsed / 1000)}s ago`;
  if (elapsed < HOUR) return `${Math.round(elapsed / MINUTE)}m ago`;
  if (elapsed < DAY) return `${Math.round(elapsed / HOUR)}h ago`;
  if (elapsed < 30 * DAY) return `${Math.round(elapsed / DAY)}d ago`;
  return new Date(at).toLocaleDateString();
}
