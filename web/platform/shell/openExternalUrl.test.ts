import { afterEach, describe, expect, it, vi } from "vitest";
import { CANNOT_OPEN, openCheckoutUrl, openExternalUrl } from "./openExternalUrl";
import type { ShellBridge } from "../types";

afterEach(() => {
  delete window.__VELTO__;
});

describe("openExternalUrl", () => {
  it("hands the address to the shell's opener inside the shell, never to window.open", async () => {
    const invoke = vi.fn(async () => undefined);
    window.__VELTO__ = { invoke, listen: vi.fn(), emit: vi.fn() } as ShellBridge;
    const open = vi.spyOn(window, "open");
    await openExternalUrl("https://velto.app/help");
    expect(invoke).toHaveBeenCalledWith("opener_open_url", { url: "https://velto.app/help" });
    expect(open).not.toHaveBeenCalled();
  });

  it("opens a new tab without opener or referrer in a browser", async () => {
    const open = vi.spyOn(window, "open").mockReturnValue(null);
    await openExternalUrl("mailto:privacy@velto.app");
    expect(open).toHaveBeenCalledWith("mailto:privacy@velto.app", "_blank", "noopener,noreferrer");
  });

  it.each(["javascript:alert(1)", "file:///etc/passwd", "data:text/html,hi", "/relative", "not a url"])(
    "refuses %s",
    async (url) => {
      const open = vi.spyOn(window, "open");
      await expect(openExternalUrl(url)).rejects.toThrow(CANNOT_OPEN);
      expect(open).not.toHaveBeenCalled();
    },
  );
});

describe("openCheckoutUrl", () => {
  it("navigates the window the caller opened beforehand", () => {
    const preopened = { closed: false, location: { href: "about:blank" } } as unknown as Window;
    openCheckoutUrl("https://pay.example.com/c/1", preopened);
    expect(preopened.location.href).toBe("https://pay.example.com/c/1");
  });

  it("navigates the current window when the other one is gone", () => {
    const assign = vi.spyOn(window.location, "assign").mockImplementation(() => {});
    openCheckoutUrl("https://pay.example.com/c/1", { closed: true } as Window);
    expect(assign).toHaveBeenCalledWith("https://pay.example.com/c/1");
  });
});
