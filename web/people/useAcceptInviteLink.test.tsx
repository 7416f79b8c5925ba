// Accepting invites at start: with a token from a mailed link (even on a profile checked
// before), or once for a profile never checked; the token leaves the address afterwards.
import { cleanup, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, test, vi } from "vitest";
import { reportError, reportSuccess } from "../platform/errors/reportError";
import { json } from "../platform/testing/fakeFetch";
import { envelope, renderWithProfile, serveContacts } from "./testing/renderWithProfile";
import { useAcceptInviteLink } from "./useAcceptInviteLink";

vi.mock("../platform/errors/reportError", () => ({ reportError: vi.fn(), reportSuccess: vi.fn() }));

// A profile is asked about once per start of the application: each case is another profile.
let serial = 0;
let profile = "";

beforeEach(() => {
  serial += 1;
  profile = `p${serial}`;
  localStorage.clear();
  vi.mocked(reportSuccess).mockClear();
  vi.mocked(reportError).mockClear();
});
afterEach(() => {
  cleanup();
  window.history.replaceState(null, "", "/");
});

async function start(address: string, reply: () => Response) {
  window.history.replaceState(null, "", address);
  const fake = serveContacts((_, url) => (url.pathname === "/api/agent/contacts/invite/accept" ? reply() : json({}, 404)));
  function Starter() {
    useAcceptInviteLink();
    return null;
  }
  renderWithProfile(<Starter />, profile);
  return fake;
}

describe("accepting invites at start", () => {
  test.each([
    { name: "a link's token on a checked profile", checked: true, address: "/?invite=tok#/people", sent: { token: "tok" }, after: "/#/people" },
    { name: "a profile never checked, without a link", checked: false, address: "/#/", sent: {}, after: "/#/" },
  ])("$name", async ({ checked, address, sent, after }) => {
    if (checked) localStorage.setItem(`velto:invites-checked:${profile}`, "1");
    const fake = await start(address, () => envelope({ connected: [{ name: "Ann" }, { name: null }] }));
    await waitFor(() => expect(reportSuccess).toHaveBeenCalledWith("You're connected with Ann, someone."));
    expect(JSON.parse(String(fake.callsTo("/api/agent/contacts/invite/accept")[0]!.init.body))).toEqual(sent);
    expect(localStorage.getItem(`velto:invites-checked:${profile}`)).toBe("1");
    expect(window.location.pathname + window.location.search + window.location.hash).toBe(after);
  });

  test("a checked profile without a link asks nothing", async () => {
    localStorage.setItem(`velto:invites-checked:${profile}`, "1");
    const fake = await start("/", () => envelope({ connected: [] }));
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(fake.callsTo("/api/agent/contacts/invite/accept")).toHaveLength(0);
  });

  test("a used link is said once and leaves the address; the profile stays unchecked", async () => {
    await start("/?invite=used", () => json({ success: false, error: { message: "This invite was used already." } }, 409));
    await waitFor(() => expect(reportError).toHaveBeenCalledTimes(1));
    expect((vi.mocked(reportError).mock.calls[0]![0] as Error).message).toBe("This invite was used already.");
    expect(window.location.search).toBe("");
    expect(localStorage.getItem(`velto:invites-checked:${profile}`)).toBeNull();
    expect(reportSuccess).not.toHaveBeenCalled();
  });
});
