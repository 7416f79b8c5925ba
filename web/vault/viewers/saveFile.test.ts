// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { ShellBridge } from "../../platform/types";
import { saveBlobAsFile } from "./saveFile";

let downloads: string[];

beforeEach(() => {
  downloads = [];
  vi.spyOn(HTMLAnchorElement.prototype, "click").mockImplementation(function (this: HTMLAnchorElement) {
    downloads.push(this.download);
  });
});
afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  delete window.__VELTO__;
});

interface Device {
  shell: boolean;
  touch: boolean;
  /** What the share sheet does: absent, takes the file, is closed by the user, or fails. */
  share: "none" | "shares" | "cancelled" | "fails";
}

function device({ shell, touch, share }: Device) {
  if (shell) window.__VELTO__ = { invoke: vi.fn(), listen: vi.fn(() => () => {}), emit: vi.fn() } as ShellBridge;
  const shared = vi.fn(async () => {
    if (share === "cancelled") throw new DOMException("Share canceled", "AbortError");
    if (share === "fails") throw new DOMException("Permission denied", "NotAllowedError");
  });
  vi.stubGlobal("navigator", {
    ...navigator,
    maxTouchPoints: touch ? 5 : 0,
    share: share === "none" ? undefined : shared,
    canShare: share === "none" ? undefined : () => true,
  });
  return shared;
}

describe("saveBlobAsFile", () => {
  it.each<[string, Device, { shared: boolean; downloaded: boolean }]>([
    ["a browser downloads", { shell: false, touch: true, share: "shares" }, { shared: false, downloaded: true }],
    ["the desktop shell without touch downloads", { shell: true, touch: false, share: "shares" }, { shared: false, downloaded: true }],
    ["a touch shell without a share sheet downloads", { shell: true, touch: true, share: "none" }, { shared: false, downloaded: true }],
    ["a touch shell shares the file", { shell: true, touch: true, share: "shares" }, { shared: true, downloaded: false }],
    ["a share the user closes ends quietly", { shell: true, touch: true, share: "cancelled" }, { shared: true, downloaded: false }],
    ["a share that fails falls back to a download", { shell: true, touch: true, share: "fails" }, { shared: true, downloaded: true }],
  ])("%s", async (_, setup, expected) => {
    const shared = device(setup);
    await saveBlobAsFile(new Blob(["a,b"], { type: "text/csv" }), "budget.csv");
    expect(shared.mock.calls.length > 0).toBe(expected.shared);
    expect(downloads).toEqual(expected.downloaded ? ["budget.csv"] : []);
  });
});
