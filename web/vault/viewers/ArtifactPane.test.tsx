import { QueryClient, QueryClientProvider } from "@tanstack/react-query";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { setViewport } from "../../ui/testing/viewport";
import { readItemContent } from "../itemRequests";
import type { ArtifactSource, VaultItemRecord } from "../types";
import { ArtifactPane } from "./ArtifactPane";
import { ArtifactPaneProvider } from "./ArtifactPaneProvider";
import { useArtifactPane, type ArtifactPaneValue } from "./artifactPaneContext";
import { ARTIFACT_PANE_WIDTH_KEY } from "./artifactPaneState";

const records: Record<string, VaultItemRecord> = {
  csv: { id: "csv", name: "budget.csv", kind: "file", updated_at: "" },
  notes: { id: "notes", name: "Shopping", kind: "note", updated_at: "" },
};
/** What the content call answers for each item at the moment it is asked. */
let contents: Record<string, () => Promise<Blob>>;

vi.mock("../itemRequests", () => ({
  readItem: vi.fn((id: string) => Promise.resolve(records[id])),
  readItemContent: vi.fn((id: string) => contents[id]()),
}));

const csv = (text: string) => () => Promise.resolve(new Blob([text], { type: "text/csv" }));
const vault = (itemId: string): ArtifactSource => ({ type: "vault", itemId });

let pane: ArtifactPaneValue;
function Capture() {
  pane = useArtifactPane();
  return null;
}

function renderPane() {
  const client = new QueryClient({ defaultOptions: { queries: { retry: false } } });
  return render(
    <QueryClientProvider client={client}>
      <ArtifactPaneProvider>
        <Capture />
        <ArtifactPane />
      </ArtifactPaneProvider>
    </QueryClientProvider>,
  );
}

const aside = () => screen.queryByRole("complementary", { name: "Document preview" });
const badge = () => screen.queryByText("Updated", { exact: true });

beforeEach(() => {
  setViewport(1280);
  localStorage.clear();
  contents = { csv: csv("Item,Amount\nRent,1200\n"), notes: () => Promise.resolve(new Blob(["remember the milk"], { type: "text/plain" })) };
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.clearAllMocks();
});

describe("ArtifactPane show, produced and close", () => {
  it("opens on produced with the item's name, kind and content, and is absent until then", async () => {
    renderPane();
    expect(aside()).toBeNull();
    act(() => pane.produced(vault("csv")));
    expect(await screen.findByRole("heading", { name: "budget.csv" })).toBeTruthy();
    expect(await screen.findByRole("cell", { name: "Rent" })).toBeTruthy();
    expect(screen.getByText("FILE")).toBeTruthy();
    expect(badge()).toBeNull();
    expect(pane).toMatchObject({ available: true, open: true, revision: 0 });
  });

  it("draws a new revision of the shown item afresh and says Updated for four seconds", async () => {
    vi.useFakeTimers({ shouldAdvanceTime: true });
    renderPane();
    act(() => pane.produced(vault("csv")));
    await screen.findByRole("cell", { name: "Rent" });

    contents.csv = csv("Item,Amount\nRent,1200\nInsurance,60\n");
    act(() => pane.produced(vault("csv")));
    expect(await screen.findByRole("cell", { name: "Insurance" })).toBeTruthy();
    expect(readItemContent).toHaveBeenCalledTimes(2);
    expect(badge()).not.toBeNull();
    act(() => vi.advanceTimersByTime(3900));
    expect(badge()).not.toBeNull();
    act(() => vi.advanceTimersByTime(200));
    expect(badge()).toBeNull();
  });

  it("closes, stays closed when the item it closed at comes back unchanged, and does not repeat the badge on showing it again", async () => {
    renderPane();
    act(() => pane.produced(vault("csv")));
    await screen.findByRole("cell", { name: "Rent" });
    act(() => pane.produced(vault("csv")));
    await screen.findByText("Updated", { exact: true });

    fireEvent.click(screen.getByRole("button", { name: "Close document preview" }));
    expect(aside()).toBeNull();
    // Another file opens the pane; the closed one at the revision it was closed at does not.
    act(() => pane.produced(vault("notes")));
    expect(await screen.findByText("remember the milk")).toBeTruthy();
    expect(screen.getByText("NOTE")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Close document preview" }));
    act(() => pane.show(vault("csv")));
    expect(await screen.findByRole("cell", { name: "Rent" })).toBeTruthy();
    expect(pane.revision).toBe(0);
    expect(badge()).toBeNull();
  });

  it("says why a load failed and loads again on Try again", async () => {
    contents.csv = () => Promise.reject(new Error("Could not load this item. Try again."));
    renderPane();
    act(() => pane.show(vault("csv")));
    expect((await screen.findByRole("alert")).textContent).toContain("This file couldn’t be previewed: Could not load this item. Try again.");
    contents.csv = csv("Item,Amount\nRent,1200\n");
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByRole("cell", { name: "Rent" })).toBeTruthy();
  });

  it("says an empty table could not be previewed", async () => {
    contents.csv = csv("");
    renderPane();
    act(() => pane.show(vault("csv")));
    expect(await screen.findByText("This file couldn’t be previewed: This file is empty.")).toBeTruthy();
  });

  it("shows an outside file under its own title, as FILE, with a download of its bytes", async () => {
    const fetchBytes = vi.fn(() => Promise.resolve(new Blob(["a,b\n1,2\n"], { type: "text/csv" })));
    renderPane();
    act(() => pane.show({ type: "external", key: "t1", title: "export.csv", fetchBytes }));
    expect(await screen.findByRole("heading", { name: "export.csv" })).toBeTruthy();
    expect(screen.getByText("FILE")).toBeTruthy();
    expect(await screen.findByRole("cell", { name: "1" })).toBeTruthy();
    const download = screen.getByRole("link", { name: "Download export.csv" });
    expect(download.getAttribute("download")).toBe("export.csv");
    expect(download.getAttribute("href")).toMatch(/^blob:/);
    expect(readItemContent).not.toHaveBeenCalled();
  });

  it("is not available on windows narrower than 1024 px", () => {
    setViewport(1000);
    renderPane();
    act(() => pane.produced(vault("csv")));
    expect(pane.available).toBe(false);
    expect(aside()).toBeNull();
  });
});

describe("ArtifactPane width", () => {
  const width = () => aside()!.style.width;
  const handle = () => screen.getByRole("separator", { name: "Resize document preview" });

  async function openPane() {
    renderPane();
    act(() => pane.show(vault("notes")));
    await screen.findByText("remember the milk");
  }

  it.each([
    ["nothing stored", null, "544px"],
    ["a stored width under the minimum", "200", "544px"],
    ["a stored width that is not a number", "wide", "544px"],
    ["a stored width within the bounds", "600", "600px"],
    ["a stored width wider than the window allows", "1200", "794px"],
  ])("starts from %s", async (_, stored, expected) => {
    if (stored !== null) localStorage.setItem(ARTIFACT_PANE_WIDTH_KEY, stored);
    await openPane();
    expect(width()).toBe(expected);
  });

  it("follows the handle from the pointer to the window's edge, stops at 62 % of the window and stores the result", async () => {
    await openPane();
    fireEvent.pointerDown(handle(), { button: 0, clientX: 736, pointerId: 1 });
    fireEvent.pointerMove(handle(), { clientX: 680, pointerId: 1 });
    expect(width()).toBe("600px");
    fireEvent.pointerMove(handle(), { clientX: 100, pointerId: 1 });
    expect(width()).toBe("794px");
    fireEvent.pointerUp(handle(), { clientX: 100, pointerId: 1 });
    expect(localStorage.getItem(ARTIFACT_PANE_WIDTH_KEY)).toBe("794");
    fireEvent.pointerMove(handle(), { clientX: 1200, pointerId: 1 });
    expect(width()).toBe("794px");
  });

  it("moves with the arrow keys within its bounds and stores each step", async () => {
    await openPane();
    fireEvent.keyDown(handle(), { key: "ArrowLeft" });
    expect(width()).toBe("560px");
    expect(localStorage.getItem(ARTIFACT_PANE_WIDTH_KEY)).toBe("560");
    fireEvent.keyDown(handle(), { key: "ArrowRight", shiftKey: true });
    expect(width()).toBe("496px");
    fireEvent.keyDown(handle(), { key: "Home" });
    expect(width()).toBe("380px");
    fireEvent.keyDown(handle(), { key: "ArrowRight" });
    expect(width()).toBe("380px");
    fireEvent.keyDown(handle(), { key: "End" });
    expect(width()).toBe("794px");
    expect(handle().getAttribute("aria-valuenow")).toBe("794");
  });
});
