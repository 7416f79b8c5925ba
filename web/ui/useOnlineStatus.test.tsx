import { act } from "react";
import { createRoot } from "react-dom/client";
import { afterEach, describe, expect, it, vi } from "vitest";
import { useOnlineStatus } from "./useOnlineStatus";

function Status() {
  return <span>{useOnlineStatus() ? "online" : "offline"}</span>;
}

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

afterEach(() => vi.restoreAllMocks());

describe("useOnlineStatus", () => {
  it("follows the browser's online and offline events", async () => {
    const onLine = vi.spyOn(navigator, "onLine", "get").mockReturnValue(true);
    const host = document.createElement("div");
    const root = createRoot(host);
    await act(async () => root.render(<Status />));
    expect(host.textContent).toBe("online");
    onLine.mockReturnValue(false);
    await act(async () => window.dispatchEvent(new Event("offline")));
    expect(host.textContent).toBe("offline");
    onLine.mockReturnValue(true);
    await act(async () => window.dispatchEvent(new Event("online")));
    expect(host.textContent).toBe("online");
    await act(async () => root.unmount());
  });
});
