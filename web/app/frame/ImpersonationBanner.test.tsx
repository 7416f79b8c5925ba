import { act, cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { fakeFetch, json } from "../../platform/testing/fakeFetch";
import { refetchSession, setSignedOut } from "../../account/sessionState";
import { onClearOnSignOut } from "../../account/signOutHandlers";
import { ImpersonationBanner } from "./ImpersonationBanner";

const viewed = { id: "u-viewed", email: "viewed@example.com", name: "Viewed Person" };

async function showBanner(stopReply: () => Response) {
  const service = fakeFetch((call) => {
    const path = new URL(call.url).pathname;
    if (path === "/api/auth/get-session") return json({ session: { id: "s1", impersonatedBy: "staff-1" }, user: viewed });
    if (path === "/api/auth/admin/stop-impersonating") return stopReply();
    return json({}, 404);
  });
  await act(() => refetchSession());
  render(<ImpersonationBanner />);
  return service;
}

afterEach(() => {
  cleanup();
  setSignedOut();
});

describe("ImpersonationBanner", () => {
  it("stays away from an ordinary session", async () => {
    fakeFetch(() => json({ session: { id: "s1" }, user: viewed }));
    await act(() => refetchSession());
    render(<ImpersonationBanner />);
    expect(screen.queryByText(/Viewing as/)).toBeNull();
  });

  it("says who is viewed; a refused Stop says so and leaves the window as it is", async () => {
    const reload = vi.fn();
    vi.spyOn(window, "location", "get").mockReturnValue({ ...window.location, reload } as Location);
    const service = await showBanner(() => json({ message: "Not allowed" }, 403));
    expect(screen.getByText("Viewing as viewed@example.com")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Stop" }));
    await screen.findByText("Couldn't stop viewing.");
    expect(service.callsTo("/api/auth/admin/stop-impersonating")[0].init.method).toBe("POST");
    expect(reload).not.toHaveBeenCalled();
  });

  it("a granted Stop clears the viewed account's data and reloads on its page of the staff console", async () => {
    const location = { hash: "#/tasks", reload: vi.fn() };
    vi.spyOn(window, "location", "get").mockReturnValue(location as unknown as Location);
    const cleared = vi.fn();
    const stopClearing = onClearOnSignOut(cleared);
    await showBanner(() => json({ session: { id: "s2" }, user: { id: "staff-1", email: "staff@example.com", name: "Staff" } }));
    fireEvent.click(screen.getByRole("button", { name: "Stop" }));
    await vi.waitFor(() => expect(location.reload).toHaveBeenCalledTimes(1));
    expect(cleared).toHaveBeenCalledTimes(1);
    expect(location.hash).toBe("#/admin/u-viewed");
    stopClearing();
  });
});
