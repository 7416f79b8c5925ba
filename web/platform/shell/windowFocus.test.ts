// @vitest-environment happy-dom
import { QueryObserver } from "@tanstack/react-query";
import { describe, expect, it, vi } from "vitest";
import { createQueryClient } from "../queryClient";
import { followWindowFocus } from "./windowFocus";

function setVisibility(state: "visible" | "hidden") {
  Object.defineProperty(document, "visibilityState", { value: state, configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
}

describe("followWindowFocus", () => {
  it("refetches stale queries when the window is activated again, as on becoming visible", async () => {
    followWindowFocus(window);
    const client = createQueryClient();
    client.mount();
    const queryFn = vi.fn(async () => "data");
    const observer = new QueryObserver(client, { queryKey: ["area", "p1"], queryFn, staleTime: 0 });
    const stop = observer.subscribe(() => {});
    await vi.waitFor(() => expect(queryFn).toHaveBeenCalledTimes(1));

    // Another application takes the window's focus, then the user comes back to it: the
    // page stays visible all the while.
    window.dispatchEvent(new Event("blur"));
    window.dispatchEvent(new Event("focus"));
    await vi.waitFor(() => expect(queryFn).toHaveBeenCalledTimes(2));

    // Hidden and shown again (minimised, another workspace) still counts.
    setVisibility("hidden");
    setVisibility("visible");
    await vi.waitFor(() => expect(queryFn).toHaveBeenCalledTimes(3));
    stop();
    client.unmount();
  });
});
