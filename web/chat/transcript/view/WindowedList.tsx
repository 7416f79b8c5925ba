// A scrolling list that draws only the rows near the visible part, so a thread of thousands of
// messages paints and scrolls like a short one. It behaves like a chat: it follows the end while
// the user is at the bottom, offers a way back down once they scroll up, keeps what they are
// reading in place when rows above it change height or earlier ones are put in front, and asks
// for more when the top comes near.
import { ArrowDown } from "lucide-react";
import { useCallback, useLayoutEffect, useMemo, useRef, useState, type ReactNode } from "react";
import { cx } from "../../../ui";
import { rowAt, rowOffsets, rowsInBand } from "./windowRange";

/** Within this distance of the end the view counts as at the bottom. */
const BOTTOM_SLACK_PX = 80;
/** Within this distance of the top, earlier rows are asked for. */
const NEAR_TOP_PX = 320;
/** Rows this far outside the view are drawn too, so a quick scroll shows no gap. */
const OVERSCAN_PX = 800;
/** A view that has no size yet (not laid out) is assumed to be this tall. */
const FALLBACK_VIEW_PX = 900;
const SMOOTH_SCROLL_MS = 1_000;

export interface WindowedListProps<T> {
  items: readonly T[];
  itemKey(item: T): string;
  renderItem(item: T): ReactNode;
  /** Drawn above the rows (the earlier-messages line). */
  head?: ReactNode;
  /** Drawn below the rows (progress rows, suggestions). */
  foot?: ReactNode;
  /** A change jumps to the end at once: another thread, a new session, a turn starting. */
  jumpKey: unknown;
  /** Changes whenever something new arrives at the end (not when rows are merely measured). */
  endKey: unknown;
  onNearTop?(): void;
  /** Drawn at the list's right edge, outside the scrolling part (the message navigator). */
  aside?(list: ListHandle): ReactNode;
  /** The height guessed for a row not drawn yet. */
  estimate?: number;
  className?: string;
}

/** What a companion of the list (the message navigator) may ask of it. */
export interface ListHandle {
  /** The scrolling element, for listening to scrolls. */
  element(): HTMLElement | null;
  /** How far the list has scrolled, in the list's own coordinates (where `rowOffset` counts from). */
  scrolled(): number;
  /** Where the row with `key` starts in the list, without touching the page's layout. */
  rowOffset(key: string): number | undefined;
  scrollToKey(key: string): void;
}

interface Anchor {
  key: string;
  /** How far the view's top is below the row's top. */
  delta: number;
}

export function WindowedList<T>(props: WindowedListProps<T>) {
  const { items, itemKey, renderItem, head, foot, jumpKey, endKey, onNearTop, aside, estimate = 96, className } = props;
  const scrollRef = useRef<HTMLDivElement>(null);
  const listRef = useRef<HTMLDivElement>(null);
  const heights = useRef(new Map<string, number>());
  const [, setVersion] = useState(0);
  const [view, setView] = useState({ top: 0, height: 0 });
  const [pinned, setPinned] = useState(true);
  const [newBelow, setNewBelow] = useState(false);
  const pinnedRef = useRef(true);
  const smoothUntil = useRef(0);
  const anchor = useRef<Anchor | null>(null);
  const lastScrollTop = useRef(0);
  const lastEndKey = useRef(endKey);
  const nearTop = useRef(onNearTop);
  nearTop.current = onNearTop;

  const keys = useMemo(() => items.map(itemKey), [items, itemKey]);
  const keyIndex = useMemo(() => new Map(keys.map((key, index) => [key, index])), [keys]);
  const offsets = rowOffsets(keys, heights.current, estimate);
  const total = offsets[keys.length];
  const viewHeight = view.height || FALLBACK_VIEW_PX;
  // At the bottom the band is taken from the end, so the first paint already shows the last rows.
  const bandTop = pinned ? total - viewHeight - OVERSCAN_PX : view.top - OVERSCAN_PX;
  const bandBottom = pinned ? Infinity : view.top + viewHeight + OVERSCAN_PX;
  const { start, end } = rowsInBand(offsets, Math.max(0, bandTop), bandBottom);
  const latest = useRef({ offsets, keys, keyIndex, start, end });
  latest.current = { offsets, keys, keyIndex, start, end };

  const setPinnedBoth = useCallback((value: boolean) => {
    pinnedRef.current = value;
    setPinned(value);
  }, []);

  const listTop = () => listRef.current?.offsetTop ?? 0;

  /** Stores measured heights of the drawn rows; true when one changed. */
  const measure = useCallback((): boolean => {
    const list = listRef.current;
    // A list that is not laid out (hidden, or not on screen yet) has nothing true to say.
    if (!list || !scrollRef.current?.clientHeight) return false;
    let changed = false;
    for (const child of Array.from(list.children) as HTMLElement[]) {
      const key = child.dataset.rowKey;
      if (key === undefined) continue;
      const height = child.offsetHeight;
      if (heights.current.get(key) !== height) {
        heights.current.set(key, height);
        changed = true;
      }
    }
    return changed;
  }, []);

  const rememberAnchor = useCallback(() => {
    const element = scrollRef.current;
    if (!element) return;
    const { offsets: current, keys: currentKeys } = latest.current;
    const y = element.scrollTop - listTop();
    const index = Math.min(rowAt(current, Math.max(0, y)), currentKeys.length - 1);
    anchor.current = index < 0 ? null : { key: currentKeys[index], delta: y - current[index] };
  }, []);

  // Rows grow after they are drawn (streaming text, images, folds opening): measure again.
  const observer = useRef<ResizeObserver | null>(null);
  useLayoutEffect(() => {
    if (typeof ResizeObserver !== "function") return;
    observer.current = new ResizeObserver(() => {
      if (measure()) setVersion((version) => version + 1);
    });
    return () => observer.current?.disconnect();
  }, [measure]);

  useLayoutEffect(() => {
    pinnedRef.current = true;
    smoothUntil.current = 0;
    setPinned(true);
    setNewBelow(false);
  }, [jumpKey]);

  // After every render: measure, then put the view where it belongs.
  useLayoutEffect(() => {
    const element = scrollRef.current;
    const list = listRef.current;
    if (!element || !list) return;
    if (measure()) {
      setVersion((version) => version + 1);
      return;
    }
    const resize = observer.current;
    if (resize) {
      resize.disconnect();
      for (const child of Array.from(list.children)) resize.observe(child);
    }

    if (pinnedRef.current) {
      if (Date.now() > smoothUntil.current) element.scrollTop = element.scrollHeight;
    } else if (anchor.current) {
      const index = keyIndex.get(anchor.current.key);
      if (index !== undefined) {
        const want = listTop() + offsets[index] + anchor.current.delta;
        if (Math.abs(want - element.scrollTop) > 1) element.scrollTop = want;
      }
    }
    lastScrollTop.current = element.scrollTop;
    // Something new at the end while the user reads further up: offer the way down.
    if (endKey !== lastEndKey.current) {
      lastEndKey.current = endKey;
      if (!pinnedRef.current) setNewBelow(true);
    }
    rememberAnchor();
    if (element.scrollTop <= NEAR_TOP_PX) nearTop.current?.();
  });

  const onScroll = () => {
    const element = scrollRef.current;
    if (!element) return;
    const top = element.scrollTop;
    const atBottom = element.scrollHeight - top - element.clientHeight <= BOTTOM_SLACK_PX;
    const movedUp = top < lastScrollTop.current - 1;
    lastScrollTop.current = top;
    if (atBottom) smoothUntil.current = 0;
    const follow = atBottom || (pinnedRef.current && !movedUp);
    if (follow !== pinnedRef.current) setPinnedBoth(follow);
    if (atBottom) setNewBelow(false);
    rememberAnchor();
    // Only a change of the drawn rows needs a render.
    const y = top - listTop();
    const { offsets: current, start: drawnStart, end: drawnEnd } = latest.current;
    const next = rowsInBand(current, Math.max(0, y - OVERSCAN_PX), y + element.clientHeight + OVERSCAN_PX);
    if (follow !== pinned || next.start < drawnStart || next.end > drawnEnd || next.start > drawnStart + 20 || next.end < drawnEnd - 20) {
      setView({ top: y, height: element.clientHeight });
    }
    if (top <= NEAR_TOP_PX) nearTop.current?.();
  };

  const handle = useRef<ListHandle>({
    element: () => scrollRef.current,
    scrolled: () => (scrollRef.current?.scrollTop ?? 0) - listTop(),
    rowOffset: (key) => {
      const index = latest.current.keyIndex.get(key);
      return index === undefined ? undefined : latest.current.offsets[index];
    },
    scrollToKey: (key) => {
      const offset = handle.current.rowOffset(key);
      if (offset === undefined || !scrollRef.current) return;
      smoothUntil.current = 0;
      setPinnedBoth(false);
      scrollRef.current.scrollTo({ top: listTop() + offset, behavior: "smooth" });
    },
  });

  const scrollToEnd = () => {
    const element = scrollRef.current;
    if (!element) return;
    smoothUntil.current = Date.now() + SMOOTH_SCROLL_MS;
    setPinnedBoth(true);
    setNewBelow(false);
    element.scrollTo({ top: element.scrollHeight, behavior: "smooth" });
  };

  return (
    <div className={cx("relative min-h-0", className)}>
      <div ref={scrollRef} onScroll={onScroll} data-testid="transcript-scroll" className="relative h-full overflow-y-auto [overflow-anchor:none]">
        {head}
        {/* The aside (the message navigator) sits over the right edge: rows keep clear of it. */}
        <div ref={listRef} role="list" aria-label="Messages" className={aside ? "pr-8" : undefined}>
          <div aria-hidden="true" style={{ height: offsets[start] }} />
          {keys.slice(start, end).map((key, i) => (
            <div key={key} role="listitem" data-row-key={key} style={{ display: "flow-root" }}>
              {renderItem(items[start + i])}
            </div>
          ))}
          <div aria-hidden="true" style={{ height: total - offsets[end] }} />
        </div>
        {foot}
      </div>
      {aside?.(handle.current)}
      {!pinned &&
        (newBelow ? (
          <button
            type="button"
            onClick={scrollToEnd}
            aria-label="New messages below, scroll to bottom"
            className="absolute bottom-3 left-1/2 inline-flex -translate-x-1/2 items-center gap-1.5 rounded-full bg-primary px-3 py-1.5 text-xs font-medium text-primary-foreground shadow-md"
          >
            <ArrowDown aria-hidden="true" className="size-3.5" />
            New below
          </button>
        ) : (
          <button
            type="button"
            onClick={scrollToEnd}
            aria-label="Scroll to bottom"
            className="absolute right-4 bottom-3 inline-flex size-9 items-center justify-center rounded-full border border-border bg-card shadow-md hover:bg-muted"
          >
            <ArrowDown aria-hidden="true" className="size-4" />
          </button>
        ))}
    </div>
  );
}
