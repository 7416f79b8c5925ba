// A column of ticks at the right edge, one per message the user wrote, marking where the view
// is; hovering lists the messages by their first line, and choosing one scrolls to it.
import { useEffect, useState } from "react";
import { cx } from "../../../ui";
import type { ChatMessage } from "../../types";
import { activeIndex, navigatorLabel, tickWindow } from "./messageNavigator";
import type { ListHandle } from "./WindowedList";

export interface NavigatorEntry {
  key: string;
  message: ChatMessage;
}

/** Follows the scroll: the last of the user's messages whose top has reached the top of the view. */
function useActiveEntry(list: ListHandle, entries: readonly NavigatorEntry[]): number {
  const [active, setActive] = useState(entries.length - 1);
  useEffect(() => {
    const element = list.element();
    if (!element) return;
    let frame = 0;
    const update = () => {
      frame = 0;
      const scrolled = list.scrolled();
      const tops = entries.map((entry) => (list.rowOffset(entry.key) ?? Infinity) - scrolled);
      setActive(activeIndex(tops));
    };
    const onScroll = () => {
      if (!frame) frame = requestAnimationFrame(update);
    };
    update();
    element.addEventListener("scroll", onScroll, { passive: true });
    return () => {
      element.removeEventListener("scroll", onScroll);
      if (frame) cancelAnimationFrame(frame);
    };
  }, [list, entries]);
  return Math.min(active, entries.length - 1);
}

export function MessageNavigator({ list, entries }: { list: ListHandle; entries: readonly NavigatorEntry[] }) {
  const [open, setOpen] = useState(false);
  const active = useActiveEntry(list, entries);
  const { start, end } = tickWindow(entries.length, active);
  const go = (key: string) => {
    list.scrollToKey(key);
    setOpen(false);
  };

  return (
    <nav
      aria-label="Your messages"
      onMouseEnter={() => setOpen(true)}
      onMouseLeave={() => setOpen(false)}
      onFocus={() => setOpen(true)}
      className="absolute top-1/2 right-1 z-10 flex -translate-y-1/2 items-center"
    >
      {open && (
        <div className="mr-2 max-h-80 w-64 overflow-y-auto rounded-lg border border-border bg-card p-1 shadow-lg">
          <p className="px-2 py-1 text-xs font-medium text-muted-foreground">Your messages</p>
          <ul>
            {entries.map((entry, index) => (
              <li key={entry.key}>
                <button
                  type="button"
                  onClick={() => go(entry.key)}
                  aria-current={index === active || undefined}
                  className={cx("w-full truncate rounded px-2 py-1 text-left text-sm hover:bg-muted", index === active && "font-medium")}
                >
                  {navigatorLabel(entry.message)}
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}
      <ol aria-hidden="true" className="flex flex-col gap-1.5 py-2">
        {entries.slice(start, end).map((entry, i) => (
          <li key={entry.key} className={cx("h-0.5 rounded-full", start + i === active ? "w-4 bg-foreground" : "w-2.5 bg-muted-foreground/40")} />
        ))}
      </ol>
    </nav>
  );
}
