// Follows a CSS media query, so layout choices made in code change with the window.
import { useSyncExternalStore } from "react";

export const NARROW_LAYOUT_QUERY = "(max-width: 1023.98px)";
export const PRECISE_HOVER_QUERY = "(hover: hover) and (pointer: fine)";

function matches(query: string): boolean {
  return typeof window.matchMedia === "function" && window.matchMedia(query).matches;
}

export function useMediaQuery(query: string): boolean {
  return useSyncExternalStore(
    (onChange) => {
      if (typeof window.matchMedia !== "function") return () => undefined;
      const list = window.matchMedia(query);
      list.addEventListener("change", onChange);
      return () => list.removeEventListener("change", onChange);
    },
    () => matches(query),
  );
}

/** The phone layout: a top bar and a drawer instead of the sidebar. */
export const useNarrowLayout = () => useMediaQuery(NARROW_LAYOUT_QUERY);
