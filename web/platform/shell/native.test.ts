import { afterEach, describe, expect, it, vi } from "vitest";
import { invokeNative, isDesktopShell, NOT_IN_SHELL } from "./native";
import { detectPlatform } from "./detectPlatform";
import { emitShell, listenShell } from "./shellEvents";
import type { ShellBridge } from "../types";

function installBridge(invoke: ShellBridge["invoke"]): ShellBridge {
  const bridge: ShellBridge = { invoke: vi.fn(invoke), listen: vi.fn(() => () => {}), emit: vi.fn() };
  window.__VELTO__ = bridge;
  return bridge;
}

afterEach(() => {
  delete window.__VELTO__;
});

describe("outside the shell", () => {
  it("is the web platform, has no native commands and ignores shell events", async () => {
    expect(isDesktopShell()).toBe(false);
    expect(await detectPlatform()).toBe("web");
    await expect(invokeNative("app_version")).rejects.toThrow(NOT_IN_SHELL);
    const unlisten = await listenShell("update", () => {});
    expect(unlisten).toBeTypeOf("function");
    await expect(emitShell("ready")).resolves.toBeUndefined();
  });
});

describe("inside the shell", () => {
  it.each([
    ["linux", "desktop"],
    ["windows", "desktop"],
    ["macos", "desktop"],
    ["ios", "ios"],
    ["android", "android"],
  ])("maps OS type %s to %s", async (osType, platform) => {
    const bridge = installBridge(async () => ({ osType, arch: "x86_64" }));
    expect(await detectPlatform()).toBe(platform);
    expect(bridge.invoke).toHaveBeenCalledWith("os_info", {});
  });

  it("counts as a desktop when the OS facility fails", async () => {
    installBridge(async () => {
      throw "os_info is not allowed";
    });
    expect(await detectPlatform()).toBe("desktop");
  });

  it("passes named arguments through and resolves with the result", async () => {
    const bridge = installBridge(async () => "/home/u/.velto/vault/01H/report.pdf");
    const path = await invokeNative("open_vault_item_in_app", { itemId: "01H", name: "report.pdf", bytes: new Uint8Array([1]) });
    expect(path).toBe("/home/u/.velto/vault/01H/report.pdf");
    expect(bridge.invoke).toHaveBeenCalledWith("open_vault_item_in_app", { itemId: "01H", name: "report.pdf", bytes: new Uint8Array([1]) });
  });

  it("turns the shell's error text into an Error with that message", async () => {
    installBridge(async () => {
      throw "This file type can't be opened from Velto. Download it and open it yourself.";
    });
    await expect(invokeNative("open_vault_item_in_app", { itemId: "1", name: "a.exe", bytes: [] })).rejects.toThrow(
      "This file type can't be opened from Velto. Download it and open it yourself.",
    );
  });

  it("delivers shell events to the listener and emits through the bridge", async () => {
    const bridge = installBridge(async () => null);
    let deliver: (payload: unknown) => void = () => {};
    bridge.listen = vi.fn((_event, handler) => {
      deliver = handler;
      return () => {};
    });
    const seen: unknown[] = [];
    await listenShell<{ progress: number }>("update-progress", (payload) => seen.push(payload.progress));
    deliver({ progress: 40 });
    await emitShell("ready", { at: 1 });
    expect(seen).toEqual([40]);
    expect(bridge.emit).toHaveBeenCalledWith("ready", { at: 1 });
  });
});
