import { cleanup, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "sonner";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { ShellBridge } from "../../platform/types";
import { OpenInAppButton } from "./OpenInAppButton";

vi.mock("sonner", () => ({ toast: { error: vi.fn() } }));

afterEach(() => {
  cleanup();
  delete window.__VELTO__;
});

function inShell(invoke: ShellBridge["invoke"]) {
  const bridge: ShellBridge = { invoke: vi.fn(invoke), listen: vi.fn(() => () => {}), emit: vi.fn() };
  window.__VELTO__ = bridge;
  return bridge;
}

const item = { id: "01H", title: "report.pdf", kind: "file" };
const loadBytes = () => Promise.resolve(new Blob([new Uint8Array([1, 2, 255])]));

describe("OpenInAppButton", () => {
  it("is absent outside the desktop shell", () => {
    render(<OpenInAppButton item={item} loadBytes={loadBytes} />);
    expect(screen.queryByRole("button")).toBeNull();
  });

  it("hands the item's bytes to the shell under its title", async () => {
    const bridge = inShell(async () => "/home/u/.velto/vault/01H/report.pdf");
    render(<OpenInAppButton item={item} loadBytes={loadBytes} />);
    await userEvent.click(screen.getByRole("button", { name: "Open report.pdf in its default application" }));
    expect(bridge.invoke).toHaveBeenCalledWith("open_vault_item_in_app", { itemId: "01H", name: "report.pdf", bytes: [1, 2, 255] });
  });

  it.each([
    ["the shell's refusal", "This file type can't be opened from Velto. Download it and open it yourself.", "This file type can't be opened from Velto. Download it and open it yourself."],
    ["the fallback when the failure says nothing", "", "Could not open this file in another application."],
  ])("shows %s in a toast", async (_, failure, message) => {
    inShell(() => Promise.reject(new Error(failure)));
    render(<OpenInAppButton item={item} loadBytes={loadBytes} />);
    await userEvent.click(screen.getByRole("button", { name: /Open report.pdf/ }));
    expect(toast.error).toHaveBeenCalledWith(message, expect.anything());
  });
});
