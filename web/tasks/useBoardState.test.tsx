// @vitest-environment happy-dom
import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ProfileContext, type ProfileContextValue } from "../account/profiles/profileContext";
import { hideTab } from "./tabConfig";
import { useBoardState } from "./useBoardState";

const wrapper = ({ children }: { children: ReactNode }) => (
  <ProfileContext.Provider value={{ activeProfileId: "p1" } as ProfileContextValue}>{children}</ProfileContext.Provider>
);

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

describe("the board's state", () => {
  it("converts an old stored configuration once, and opens the old open tab under its new name", () => {
    localStorage.setItem("velto:task-tabs:p1", JSON.stringify({ order: ["done", "todo"], hidden: ["done"], saved: [] }));
    localStorage.setItem("velto:task-tab-open:p1", "done");
    const { result } = renderHook(() => useBoardState(), { wrapper });
    expect(result.current.openTab).toBe("finished");
    expect(result.current.view.tab).toBe("finished");
    expect(JSON.parse(localStorage.getItem("velto:task-tabs:v2:p1")!).order).toEqual(["finished", "needs_you", "working", "all"]);
    expect(localStorage.getItem("velto:task-tab-open:v2:p1")).toBe("finished");
  });

  it("applies typed search 250 ms after the last key and goes back to page 1", () => {
    const { result } = renderHook(() => useBoardState(), { wrapper });
    act(() => result.current.setPage(3));
    act(() => result.current.setTyped("gst"));
    act(() => void vi.advanceTimersByTime(200));
    act(() => result.current.setTyped("gst return"));
    act(() => void vi.advanceTimersByTime(200));
    expect(result.current.view).toMatchObject({ search: "", page: 3 });
    act(() => void vi.advanceTimersByTime(60));
    expect(result.current.view).toMatchObject({ search: "gst return", page: 1 });
  });

  it("opens a saved tab with its own filters on its base, and a filter change goes back to page 1", () => {
    localStorage.setItem(
      "velto:task-tabs:v2:p1",
      JSON.stringify({
        order: ["needs_you", "working", "all", "finished", "saved_a"],
        hidden: ["all"],
        saved: [{ id: "saved_a", label: "Velto's", base: "working", search: "", categories: ["tax"], people: [], with: "velto" }],
      }),
    );
    const { result } = renderHook(() => useBoardState(), { wrapper });
    act(() => result.current.open("saved_a"));
    expect(result.current.view).toMatchObject({ tab: "working", categories: ["tax"], with: "velto" });
    act(() => result.current.setPage(2));
    act(() => result.current.setFilters({ categories: [] }));
    expect(result.current.view).toMatchObject({ categories: [], page: 1 });
    act(() => result.current.open("needs_you"));
    expect(result.current.view).toMatchObject({ tab: "needs_you", categories: [], with: "anyone" });
  });

  it("falls back to the first visible tab when the open one is hidden", () => {
    const { result } = renderHook(() => useBoardState(), { wrapper });
    act(() => result.current.open("working"));
    act(() => result.current.setConfig(hideTab(result.current.config, "working")));
    expect(result.current.openTab).toBe("needs_you");
    expect(JSON.parse(localStorage.getItem("velto:task-tabs:v2:p1")!).hidden).toContain("working");
  });
});
