import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, test, vi } from "vitest";
import type { ToolEntry } from "../types";
import { failed, ok, playCall } from "./testing/playCall";
import { ToolContext } from "./ToolContext";

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const inBatch = (batch: number, entry: ToolEntry, id: string): ToolEntry => ({ ...entry, id, batch });

const search = playCall("web_search", { query: "lisbon" }, ok("1. A\nhttps://a.example/\nsnippet"));
const memory = playCall("recall", { query: "trip" }, ok('{"memories": []}'));
const plain = playCall("settings", {}, ok("{}"));
const broken = playCall("gmail_read", { q: "x" }, failed("quota"));
const reading = playCall("calendar_read", {});

const turn = [inBatch(0, search, "s"), inBatch(0, plain, "p"), inBatch(1, broken, "b"), inBatch(2, memory, "m"), inBatch(2, reading, "r")];

const rows = () => [...document.querySelectorAll("[data-tool-status]")].map((row) => `${row.getAttribute("data-tool-status")}: ${row.textContent}`);

describe("a message's tool calls", () => {
  test("normal mode folds the earlier steps into one line that opens onto their cards", () => {
    render(<ToolContext tools={turn} live verbose={false} />);
    const line = screen.getByRole("button", { name: /Searched the web for "lisbon" · Checked your settings · \+1 more/ });
    // The current step's calls are there (their labels for screen readers), the earlier ones folded.
    expect(rows()).toEqual([expect.stringMatching(/^done: Searched memories/), expect.stringMatching(/^running: Reading calendar \(running\)/)]);
    fireEvent.click(line);
    expect(screen.getByRole("button", { name: "Hide steps" }).getAttribute("aria-expanded")).toBe("true");
    // Only the calls with something to show open up: the search and the failed mail read, not the settings check.
    expect(rows().map((row) => row.split(":")[0])).toEqual(["done", "error", "done", "running"]);
    expect(document.querySelector('[data-card-kind="gmail.read"][data-card-state="error"]')?.textContent).toContain("quota");
  });

  test("a line over calls with nothing to show is not a button", () => {
    render(<ToolContext tools={[inBatch(0, plain, "p1"), inBatch(0, plain, "p2"), inBatch(1, memory, "m")]} live verbose={false} />);
    expect(screen.queryByRole("button")).toBeNull();
    expect(screen.getByText("Checked your settings ×2")).toBeTruthy();
  });

  test("verbose mode gives every call its row, the earlier ones behind the line", () => {
    render(<ToolContext tools={turn} live verbose />);
    expect(rows()).toHaveLength(2);
    fireEvent.click(screen.getByRole("button", { name: /Searched the web/ }));
    const seen = rows();
    expect(seen).toHaveLength(5);
    expect(seen[2]).toMatch(/^error: Could not read Gmail · quota \(failed\)/);
    expect(seen[4]).toMatch(/^running: Reading calendar \(running\)/);
  });

  test("a settled message in verbose mode folds everything that finished", () => {
    render(<ToolContext tools={turn.slice(0, 4)} live={false} verbose />);
    expect(rows()).toEqual([]);
    expect(screen.getByRole("button", { name: /Searched the web for "lisbon" · Checked your settings · \+2 more/ })).toBeTruthy();
  });

  test("a running call shows its elapsed seconds once it passes six", () => {
    vi.useFakeTimers();
    const slow = { ...playCall("web_search", { query: "slow" }), id: "slow-call" };
    render(<ToolContext tools={[slow]} live verbose />);
    act(() => vi.advanceTimersByTime(5_000));
    expect(rows()[0]).not.toMatch(/\d+s/);
    act(() => vi.advanceTimersByTime(2_000));
    expect(rows()[0]).toMatch(/Searching the web for "slow" \(running\) · 7s/);
  });

  test("a new step waits until the one in view has been seen a moment", () => {
    vi.useFakeTimers();
    const first = [inBatch(0, reading, "r1")];
    const view = render(<ToolContext tools={first} live verbose={false} />);
    const next = [inBatch(0, { ...reading, status: "done" }, "r1"), inBatch(1, memory, "m1")];
    act(() => vi.advanceTimersByTime(200));
    view.rerender(<ToolContext tools={next} live verbose={false} />);
    expect(rows()).toEqual([expect.stringMatching(/^done: Read calendar/)]);
    act(() => vi.advanceTimersByTime(1_000));
    expect(rows()).toEqual([expect.stringMatching(/^done: Searched memories/)]);
  });
});
