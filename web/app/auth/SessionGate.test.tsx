import { cleanup, render, screen, waitFor } from "@testing-library/react";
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

  it("keeps waiting, not signing out, when the first check cannot reach the service", async () => {
    // A window that has not heard from the service yet: fresh session state.
    vi.resetModules();
    const { SessionGate: FreshGate } = await import("./SessionGate");
    const { refetchSession: freshRefetch } = await import("../../account/sessionState");
    fakeFetch(() => {
      throw new TypeError("Failed to fetch");
    });
    render(<FreshGate>{() => <p>app</p>}</FreshGate>);
    await freshRefetch();
    expect(screen.getByRole("status")).toBeTruthy();
    expect(screen.queryByRole("heading", { name: "Sign in" })).toBeNull();
    expect(screen.queryByText("app")).toBeNull();
  });
});
