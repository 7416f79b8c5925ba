import { act, cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { StrictMode } from "react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { debugLog } from "../telemetry/debugLog/debugLog";
import { setDebugModeEnabled } from "../telemetry/debugLog/debugMode";
import type { RecordedFields } from "../telemetry/debugLog/pipeline";
import { countText, RuntimeLogs } from "./RuntimeLogs";

const fetchMock = vi.fn(async () => new Response("{}"));

beforeEach(async () => {
  localStorage.clear();
  setDebugModeEnabled(true);
  await debugLog.clear();
  vi.stubGlobal("fetch", fetchMock);
  fetchMock.mockClear();
});
afterEach(cleanup);

const record = (...all: RecordedFields[]) => act(() => all.forEach((fields) => debugLog.record(fields)));
const count = () => screen.getByTestId("runtime-logs-count").textContent;
const shownTexts = () => Array.from(screen.getByTestId("runtime-logs-entries").querySelectorAll("pre"), (pre) => pre.textContent);

describe("runtime logs view", () => {
  test.each<[number, number, boolean, string]>([
    [0, 0, false, "No logs yet"],
    [0, 0, true, "No logs yet"],
    [1, 1, false, "1 entry"],
    [7, 7, false, "7 entries"],
    [2, 7, true, "2 of 7 entries"],
  ])("count of %i shown out of %i (filtered: %s)", (shown, total, filtered, text) => {
    expect(countText(shown, total, filtered)).toBe(text);
  });

  test("opening it sends one unauthenticated health request and, in a browser, names no file", async () => {
    render(
      <StrictMode>
        <RuntimeLogs />
      </StrictMode>,
    );
    await vi.waitFor(() => expect(fetchMock).toHaveBeenCalledTimes(1));
    expect(fetchMock).toHaveBeenCalledWith("http://127.0.0.1:8686/health");
    expect(count()).toBe("No logs yet");
    expect(screen.getByText("Logs, network requests, and app events appear here as you use Velto.")).toBeTruthy();
    expect(screen.queryByText(/Saved locally to/)).toBeNull();
    expect(screen.getByRole("button", { name: "Copy all" })).toHaveProperty("disabled", true);
  });

  test("level filters narrow, toggle, persist, and say when they hide everything", async () => {
    const user = userEvent.setup();
    render(<RuntimeLogs />);
    record(
      { kind: "log", level: "error", message: "broke" },
      { kind: "log", level: "warn", message: "careful" },
      { kind: "network-request", transport: "http", url: "http://h/", method: "GET", status: 200, outcome: "success", message: "OK" },
    );
    expect(count()).toBe("3 entries");
    const filters = screen.getByRole("group", { name: "Log level filters" });
    expect(filters.querySelectorAll("button")).toHaveLength(5);

    await user.click(screen.getByRole("button", { name: "error" }));
    expect(count()).toBe("1 of 3 entries");
    expect(shownTexts()).toEqual([expect.stringContaining("error: broke")]);
    expect(JSON.parse(localStorage.getItem("velto:debug-log-filters")!)).toEqual({
      mode: "custom",
      levels: { error: true, warn: false, info: false, debug: false },
    });

    await user.click(screen.getByRole("button", { name: "info" }));
    expect(count()).toBe("2 of 3 entries");
    await user.click(screen.getByRole("button", { name: "error" }));
    await user.click(screen.getByRole("button", { name: "info" }));
    expect(count()).toBe("0 of 3 entries");
    expect(screen.getByText("No logs match the current filters.")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Copy all" })).toHaveProperty("disabled", true);

    await user.click(screen.getByRole("button", { name: "All" }));
    expect(count()).toBe("3 entries");
    expect(JSON.parse(localStorage.getItem("velto:debug-log-filters")!).mode).toBe("all");
  });

  test("the stored filters apply when the view opens", () => {
    localStorage.setItem("velto:debug-log-filters", JSON.stringify({ warn: true, error: false, info: false, debug: false }));
    render(<RuntimeLogs />);
    record({ kind: "log", level: "error", message: "e" }, { kind: "log", level: "warn", message: "w" });
    expect(count()).toBe("1 of 2 entries");
  });

  test("Copy all copies the shown entries' text; Clear empties the view", async () => {
    const user = userEvent.setup();
    render(<RuntimeLogs />);
    record({ kind: "log", level: "info", message: "one" }, { kind: "external-link", href: "https://example.com/" }, { kind: "log", level: "debug", message: "hidden" });
    await user.click(screen.getByRole("button", { name: "info" }));
    const writeText = vi.spyOn(navigator.clipboard, "writeText").mockResolvedValue();
    await user.click(screen.getByRole("button", { name: "Copy all" }));
    const copied = writeText.mock.calls[0][0];
    expect(copied).toMatch(/^\[[^\]]+\] info: one\n\n\[[^\]]+\] link · https:\/\/example\.com\/$/);
    expect(screen.getByRole("button", { name: "Copied" })).toBeTruthy();

    await user.click(screen.getByRole("button", { name: "Clear" }));
    expect(count()).toBe("No logs yet");
    expect(debugLog.entries.size()).toBe(0);
  });
});
