import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { StrictMode, useState } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ViewerItem } from "../types";
import { VaultFileViewer } from "./VaultFileViewer";

afterEach(cleanup);

const items: ViewerItem[] = [
  { id: "a", title: "first.txt", kind: "file" },
  { id: "b", title: "second.txt", kind: "file" },
  { id: "c", title: "third.txt", kind: "file" },
];

function open(fetchBytes: (item: ViewerItem) => Promise<Blob>, { strict = false } = {}) {
  const onClose = vi.fn();
  function Harness() {
    const [index, setIndex] = useState(0);
    return <VaultFileViewer items={items} index={index} onIndexChange={setIndex} onClose={onClose} fetchBytes={fetchBytes} />;
  }
  return { onClose, ...render(<Harness />, strict ? { wrapper: StrictMode } : {}) };
}

const textOf = (item: ViewerItem) => Promise.resolve(new Blob([`text of ${item.title}`], { type: "text/plain" }));

describe("VaultFileViewer", () => {
  it("shows the item with its place in the list and its download once loaded", async () => {
    open(textOf);
    expect(screen.getByRole("dialog", { name: "Viewing first.txt" })).toBeTruthy();
    expect(screen.getByText("Loading…")).toBeTruthy();
    expect(await screen.findByText("text of first.txt")).toBeTruthy();
    expect(screen.getByText(/1 of 3/)).toBeTruthy();
    const download = screen.getByRole("link", { name: "Download first.txt" });
    expect(download.getAttribute("download")).toBe("first.txt");
    expect(download.getAttribute("href")).toMatch(/^blob:/);
  });

  it("loads under Strict Mode, which mounts it, leaves and mounts it again", async () => {
    open(textOf, { strict: true });
    expect(await screen.findByText("text of first.txt")).toBeTruthy();
    fireEvent.keyDown(document.body, { key: "ArrowRight" });
    expect(await screen.findByText("text of second.txt")).toBeTruthy();
  });

  it("walks the list with the arrow keys and the side buttons, hiding them at the ends", async () => {
    open(textOf);
    await screen.findByText("text of first.txt");
    expect(screen.queryByRole("button", { name: "Previous" })).toBeNull();
    fireEvent.keyDown(document.body, { key: "ArrowRight" });
    expect(await screen.findByText("text of second.txt")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Next" }));
    expect(await screen.findByText("text of third.txt")).toBeTruthy();
    expect(screen.getByText(/3 of 3/)).toBeTruthy();
    expect(screen.queryByRole("button", { name: "Next" })).toBeNull();
    fireEvent.keyDown(document.body, { key: "ArrowRight" });
    expect(screen.getByText(/3 of 3/)).toBeTruthy();
    fireEvent.keyDown(document.body, { key: "ArrowLeft" });
    expect(await screen.findByText("text of second.txt")).toBeTruthy();
  });

  it("shows an item seen before at once, without fetching it again", async () => {
    const fetchBytes = vi.fn(textOf);
    open(fetchBytes);
    await screen.findByText("text of first.txt");
    fireEvent.keyDown(document.body, { key: "ArrowRight" });
    await screen.findByText("text of second.txt");
    fireEvent.keyDown(document.body, { key: "ArrowLeft" });
    expect(screen.getByText("text of first.txt")).toBeTruthy();
    expect(fetchBytes).toHaveBeenCalledTimes(2);
  });

  it("says why a load failed and tries again on request", async () => {
    const fetchBytes = vi.fn(textOf).mockRejectedValueOnce(new Error("Could not load this item. Try again."));
    open(fetchBytes);
    expect(await screen.findByText("Could not load this item. Try again.")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Try again" }));
    expect(await screen.findByText("text of first.txt")).toBeTruthy();
  });

  it("closes on Escape and on its close button", async () => {
    const { onClose } = open(textOf);
    await screen.findByText("text of first.txt");
    await userEvent.keyboard("{Escape}");
    expect(onClose).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole("button", { name: "Close viewer" }));
    expect(onClose).toHaveBeenCalledTimes(2);
  });

  it("frees the URLs it made when it goes", async () => {
    const revoke = vi.spyOn(URL, "revokeObjectURL");
    const { unmount } = open(textOf);
    await screen.findByText("text of first.txt");
    const url = screen.getByRole("link", { name: "Download first.txt" }).getAttribute("href");
    act(() => unmount());
    expect(revoke).toHaveBeenCalledWith(url);
  });
});
