import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, render, screen, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { useSettingsStore } from "../navigation/settingsStore";
import type { SettingsView } from "../navigation/types";
import { debugLog } from "../telemetry/debugLog/debugLog";
import { isDebugModeEnabled, setDebugModeEnabled } from "../telemetry/debugLog/debugMode";
import SettingsPage from "./SettingsPage";

function renderSettings(view: SettingsView) {
  useSettingsStore.setState({ view });
  return render(
    <QueryClientProvider client={new QueryClient()}>
      <SettingsPage />
    </QueryClientProvider>,
  );
}

beforeEach(() => {
  localStorage.clear();
  setDebugModeEnabled(false);
  vi.stubGlobal("fetch", vi.fn(async () => new Response("{}")));
});
afterEach(cleanup);

describe("settings screen", () => {
  test("developer settings fall back to the menu until unlocked, and the menu does not list them", () => {
    renderSettings("developer");
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Settings");
    expect(screen.queryByRole("button", { name: "Advanced" })).toBeNull();
    expect(screen.getByText(`Velto ${__VELTO_VERSION__}`)).toBeTruthy();
  });

  test("seven taps on the version unlock Developer under Advanced", async () => {
    const user = userEvent.setup();
    renderSettings("about");
    const version = screen.getByRole("button", { name: `Version ${__VELTO_VERSION__}` });
    for (let tap = 0; tap < 7; tap += 1) await user.click(version);
    expect(localStorage.getItem("velto:developer-unlocked")).toBe("true");
    await user.click(screen.getByRole("button", { name: "Back to Settings" }));
    await user.click(screen.getByRole("button", { name: "Advanced" }));
    await user.click(screen.getByRole("button", { name: "Developer" }));
    expect(useSettingsStore.getState().view).toBe("developer");
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Developer");
  });

  test("the Debug mode switch shows the runtime logs, and turning it off empties them", async () => {
    const user = userEvent.setup();
    localStorage.setItem("velto:developer-unlocked", "true");
    renderSettings("developer");
    expect(screen.queryByRole("heading", { name: "Runtime logs" })).toBeNull();
    await user.click(screen.getByRole("switch", { name: "Debug mode" }));
    expect(isDebugModeEnabled()).toBe(true);
    expect(localStorage.getItem("velto:debug-mode-enabled")).toBe("true");
    expect(screen.getByRole("heading", { name: "Runtime logs" })).toBeTruthy();
    act(() => debugLog.record({ kind: "log", level: "info", message: "seen" }));
    expect(screen.getByTestId("runtime-logs-count").textContent).toBe("1 entry");

    await user.click(screen.getByRole("switch", { name: "Debug mode" }));
    expect(localStorage.getItem("velto:debug-mode-enabled")).toBe("false");
    expect(screen.queryByRole("heading", { name: "Runtime logs" })).toBeNull();
    expect(debugLog.entries.snapshot()).toEqual([]);
  });

  test("hiding developer settings returns to the menu without them", async () => {
    const user = userEvent.setup();
    localStorage.setItem("velto:developer-unlocked", "true");
    renderSettings("developer");
    const hideRow = screen.getByText("Hide developer settings").closest("div")!.parentElement!;
    await user.click(within(hideRow).getByRole("button", { name: "Hide" }));
    expect(localStorage.getItem("velto:developer-unlocked")).toBe("false");
    expect(screen.getByRole("heading", { level: 1 }).textContent).toBe("Settings");
    expect(screen.queryByRole("button", { name: "Advanced" })).toBeNull();
  });
});
