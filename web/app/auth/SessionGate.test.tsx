import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { deferred, fakeFetch, json } from "../../platform/testing/fakeFetch";
import { SessionGate } from "./SessionGate";
import { AUTH_KNOWN_KEY } from "../../account/deviceMarks";
import { refetchSession } from "../../account/sessionState";
import { SESSION_USER_KEY } from "../../account/userSnapshot";

afterEach(() => {
  cleanup();
  localStorage.clear();
});

const user = { id: "u1", email: "ada@example.com", name: "Ada Lovelace", image: null, createdAt: "2026-01-01T00:00:00Z" };

function gate() {
  return render(<SessionGate>{(who, session) => <p>{`app for ${who.name} (${session ? "live" : "remembered"})`}</p>}</SessionGate>);
}

describe("SessionGate", () => {
  it("shows the remembered user while the check runs, then the live one, and remembers them", async () => {
    localStorage.setItem(AUTH_KNOWN_KEY, "1");
    localStorage.setItem(SESSION_USER_KEY, JSON.stringify({ id: "u1", email: user.email, name: "Ada (cached)" }));
    const reply = deferred<Response>();
    fakeFetch(() => reply.promise);
    gate();
    expect(await screen.findByText("app for Ada (cached) (remembered)")).toBeTruthy();
    reply.resolve(json({ session: { id: "s1" }, user }));
    expect(await screen.findByText("app for Ada Lovelace (live)")).toBeTruthy();
    expect(JSON.parse(localStorage.getItem(SESSION_USER_KEY)!).name).toBe("Ada Lovelace");
    expect(localStorage.getItem(AUTH_KNOWN_KEY)).toBe("1");
  });

  it("stays on the sign-in screen while a later check runs, and forgets the user", async () => {
    localStorage.setItem(AUTH_KNOWN_KEY, "1");
    localStorage.setItem(SESSION_USER_KEY, JSON.stringify({ id: "u1", email: user.email, name: "Ada" }));
    let next = deferred<Response>();
    next.resolve(json(null));
    fakeFetch(() => next.promise);
    gate();
    expect(await screen.findByRole("heading", { name: "Sign in" })).toBeTruthy();
    expect(localStorage.getItem(SESSION_USER_KEY)).toBeNull();
    expect(localStorage.getItem(AUTH_KNOWN_KEY)).toBeNull();

    next = deferred<Response>();
    const later = refetchSession();
    expect(screen.getByRole("heading", { name: "Sign in" })).toBeTruthy();
    next.resolve(json({ session: { id: "s2" }, user }));
    await later;
    await waitFor(() => expect(screen.getByText("app for Ada Lovelace (live)")).toBeTruthy());
  });

  it("keeps the remembered user and the device's mark while the service fails", async () => {
    localStorage.setItem(AUTH_KNOWN_KEY, "1");
    localStorage.setItem(SESSION_USER_KEY, JSON.stringify({ id: "u1", email: user.email, name: "Ada" }));
    vi.resetModules();
    const { SessionGate: FreshGate } = await import("./SessionGate");
    const { refetchSession: freshRefetch } = await import("../../account/sessionState");
    fakeFetch(() => json({ error: { code: "AUTH_UNAVAILABLE", message: "Sign-in is starting" } }, 503, { "Retry-After": "0" }));
    render(<FreshGate>{(who, session) => <p>{`app for ${who.name} (${session ? "live" : "remembered"})`}</p>}</FreshGate>);
    await freshRefetch();
    expect(screen.getByText("app for Ada (remembered)")).toBeTruthy();
    expect(screen.queryByRole("heading", { name: "Sign in" })).toBeNull();
    expect(localStorage.getItem(AUTH_KNOWN_KEY)).toBe("1");
    expect(JSON.parse(localStorage.getItem(SESSION_USER_KEY)!).name).toBe("Ada");
  });

  it("says the service cannot be reached on a device that never signed in, and tries again on its own and when asked", async () => {
    // A window that has not heard from the service yet: fresh session state.
    vi.resetModules();
    const { SessionGate: FreshGate } = await import("./SessionGate");
    const { refetchSession: freshRefetch } = await import("../../account/sessionState");
    let listening = false;
    const { callsTo } = fakeFetch(() => {
      if (!listening) throw new TypeError("Failed to fetch");
      return json(null);
    });
    render(<FreshGate>{() => <p>app</p>}</FreshGate>);
    await freshRefetch();
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain("Could not reach Velto");
    expect(screen.queryByRole("heading", { name: "Sign in" })).toBeNull();
    expect(screen.queryByText("app")).toBeNull();

    // Unasked, it reads again after a pause.
    const first = callsTo("/api/auth/get-session").length;
    await waitFor(() => expect(callsTo("/api/auth/get-session").length).toBeGreaterThan(first), { timeout: 3_000 });

    // "Try again" reads at once; the service now answers, and there is no session.
    listening = true;
    fireEvent.click(await screen.findByRole("button", { name: "Try again" }));
    expect(await screen.findByRole("heading", { name: "Sign in" })).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
