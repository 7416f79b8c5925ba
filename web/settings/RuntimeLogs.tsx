// "Runtime logs": what the program recorded while debug mode is on, filtered by level, with
// "Copy all" and "Clear". Opening it reads back the log file and sends one request to the
// service's health check, so the network recording can be seen working straight away.
import { useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { apiBaseUrl } from "../platform/endpoints";
import { reportError } from "../platform/errors/reportError";
import { Button, cx } from "../ui";
import { readPreference, writePreference } from "../ui/preferenceStorage";
import { debugLog } from "../telemetry/debugLog/debugLog";
import { entriesText, entryText } from "../telemetry/debugLog/entryText";
import { chooseAll, chooseLevel, FILTER_LEVELS, FILTERS_KEY, isShown, parseFilterState, serializeFilterState } from "../telemetry/debugLog/filters";
import type { FilterLevel, FilterState } from "../telemetry/debugLog/types";
import { useDebugEntries } from "./useDebugLog";

const COPIED_MS = 2_000;

export function countText(shown: number, total: number, filtered: boolean): string {
  if (total === 0) return "No logs yet";
  if (filtered) return `${shown} of ${total} entries`;
  return total === 1 ? "1 entry" : `${total} entries`;
}

function FilterButton({ label, pressed, onPress }: { label: string; pressed: boolean; onPress(): void }) {
  return (
    <Button size="sm" variant={pressed ? "secondary" : "ghost"} aria-pressed={pressed} onClick={onPress}>
      {label}
    </Button>
  );
}

export function RuntimeLogs() {
  const entries = useDebugEntries();
  const [filters, setFilters] = useState<FilterState>(() => parseFilterState(readPreference(FILTERS_KEY)));
  const [path, setPath] = useState<string | null>(null);
  const [copied, setCopied] = useState(false);
  const opened = useRef(false);
  const scroller = useRef<HTMLDivElement>(null);

  useEffect(() => {
    // Once per opening, also under the development double-mount.
    if (opened.current) return;
    opened.current = true;
    let live = true;
    void (async () => {
      await debugLog.loadFromFile();
      const found = await debugLog.filePath();
      if (live) setPath(found);
      // No token: the health check answers anyone, and nothing secret should be needed to see
      // the recording work.
      await fetch(`${apiBaseUrl()}/health`).catch(() => undefined);
    })();
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    if (!copied) return;
    const timer = setTimeout(() => setCopied(false), COPIED_MS);
    return () => clearTimeout(timer);
  }, [copied]);

  const shown = useMemo(() => entries.filter((entry) => isShown(filters, entry)), [entries, filters]);

  useLayoutEffect(() => {
    const box = scroller.current;
    if (box) box.scrollTop = box.scrollHeight;
  }, [shown]);

  const changeFilters = (next: FilterState) => {
    setFilters(next);
    writePreference(FILTERS_KEY, serializeFilterState(next));
  };

  const copyAll = async () => {
    try {
      await navigator.clipboard.writeText(entriesText(shown));
      setCopied(true);
    } catch (error) {
      reportError(error, { fallback: "Could not copy the logs." });
    }
  };

  const filtered = filters.mode === "custom";
  return (
    <section aria-labelledby="runtime-logs-title" className="flex flex-col gap-3">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <div className="flex items-baseline gap-2">
          <h2 id="runtime-logs-title" className="text-sm font-semibold text-foreground">
            Runtime logs
          </h2>
          <span className="text-xs text-muted-foreground" data-testid="runtime-logs-count">
            {countText(shown.length, entries.length, filtered)}
          </span>
        </div>
        <div className="flex gap-2">
          <Button size="sm" variant="secondary" disabled={shown.length === 0} onClick={() => void copyAll()}>
            {copied ? "Copied" : "Copy all"}
          </Button>
          <Button size="sm" variant="secondary" onClick={() => void debugLog.clear()}>
            Clear
          </Button>
        </div>
      </div>
      <div role="group" aria-label="Log level filters" className="flex flex-wrap gap-1">
        <FilterButton label="All" pressed={!filtered} onPress={() => changeFilters(chooseAll())} />
        {FILTER_LEVELS.map((level: FilterLevel) => (
          <FilterButton key={level} label={level} pressed={filtered && filters.levels[level]} onPress={() => changeFilters(chooseLevel(filters, level))} />
        ))}
      </div>
      <div
        ref={scroller}
        data-testid="runtime-logs-entries"
        className={cx("max-h-96 min-h-24 overflow-y-auto rounded-lg border border-border bg-muted/40 p-3 font-mono text-xs")}
      >
        {shown.length === 0 ? (
          <p className="text-muted-foreground">
            {entries.length === 0
              ? "Logs, network requests, and app events appear here as you use Velto."
              : "No logs match the current filters."}
          </p>
        ) : (
          shown.map((entry, index) => (
            <pre key={`${index}:${entry.id}`} className="whitespace-pre-wrap break-all border-b border-border/50 py-1 last:border-b-0">
              {entryText(entry)}
            </pre>
          ))
        )}
      </div>
      {path && <p className="text-xs text-muted-foreground">Saved locally to {path}. Rotates at 512 KB, keeps 4 archives.</p>}
    </section>
  );
}
