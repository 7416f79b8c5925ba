// The All list asks the service for what the user chose: the settled search from page 1, the
// column sorts, and no sort key for "On Velto"; rows act by who the contact is.
import { cleanup, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { useAppStore } from "../navigation/appStore";
import { json } from "../platform/testing/fakeFetch";
import PeoplePage from "./PeoplePage";
import { invitePrompt } from "./usePeopleActions";
import { envelope, renderWithProfile, serveContacts } from "./testing/renderWithProfile";

const people = Array.from({ length: 30 }, (_, k) => ({ id: `c${k}`, display_name: `Person ${k}`, primary_email: `p${k}@x.io`, relationship: "connected" }));

function serve() {
  return serveContacts((_, url) => {
    if (url.pathname === "/v1/agent/contacts/requests") return envelope({ items: [], total_pages: 1 });
    if (url.pathname === "/v1/agent/contacts/connected") return envelope({ contacts: [], total_pages: 1 });
    if (url.pathname === "/v1/agent/contacts") {
      const perPage = Number(url.searchParams.get("per_page"));
      const page = Number(url.searchParams.get("page"));
      const rows = [...people, { id: "rosa", display_name: "Rosa", phones: ["+1 555"], relationship: "not_on_velto", source: "whatsapp" }];
      return envelope({ contacts: rows.slice((page - 1) * perPage, page * perPage), total: rows.length, page, total_pages: Math.ceil(rows.length / perPage) });
    }
    return json({}, 404);
  });
}

const directoryAsked = (fake: ReturnType<typeof serve>) =>
  fake.callsTo("/v1/agent/contacts").map((call) => {
    const query = new URL(call.url).searchParams;
    query.delete("per_page");
    return query.toString();
  });

beforeEach(() => useAppStore.setState({ appView: "people", pendingHomePrompt: null }));
afterEach(cleanup);

describe("the All list", () => {
  test("a settled search goes back to page 1; header clicks sort, and On Velto asks for no order", async () => {
    const user = userEvent.setup();
    const fake = serve();
    renderWithProfile(<PeoplePage />);
    await screen.findByRole("row", { name: "Person 0" });
    expect(directoryAsked(fake).at(-1)).toBe("page=1&sort_by=name&order=asc");

    await user.click(screen.getByRole("button", { name: "Next" }));
    await screen.findByText("Page 2 of 2");
    expect(directoryAsked(fake).at(-1)).toBe("page=2&sort_by=name&order=asc");

    await user.type(screen.getByRole("searchbox", { name: "Search contacts" }), "per");
    await waitFor(() => expect(directoryAsked(fake).at(-1)).toBe("page=1&search=per&sort_by=name&order=asc"));
    // Nothing was asked for the keystrokes before the search settled.
    expect(directoryAsked(fake).filter((asked) => asked.includes("search=p&") || asked.includes("search=pe&"))).toEqual([]);

    for (const [header, asked] of [
      ["Email", "page=1&search=per&sort_by=email&order=asc"],
      ["Email", "page=1&search=per&sort_by=email&order=desc"],
      ["On Velto", "page=1&search=per"],
    ] as const) {
      await user.click(screen.getByRole("button", { name: header }));
      await waitFor(() => expect(directoryAsked(fake).at(-1)).toBe(asked));
    }
    // Back to names: the order asked for before comes from what is kept.
    await user.click(screen.getByRole("button", { name: "Contact" }));
    expect(screen.getByRole("columnheader", { name: "Contact" }).getAttribute("aria-sort")).toBe("ascending");
  }, 20_000);

  test("Invite for someone without an address hands the agent a draft on the home screen", async () => {
    const user = userEvent.setup();
    serve();
    renderWithProfile(<PeoplePage />);
    await user.click(await screen.findByRole("button", { name: "Next" }));
    const row = await screen.findByRole("row", { name: "Rosa" });
    expect(within(row).getByText("Reached you on WhatsApp")).toBeTruthy();
    await user.click(within(row).getByRole("button", { name: "Invite" }));
    expect(useAppStore.getState().pendingHomePrompt).toBe(invitePrompt("Rosa"));
    expect(useAppStore.getState().appView).toBe("home");
    expect(invitePrompt("Rosa")).toBe(
      "Draft a short, friendly email inviting Rosa to join me on Velto, then show it to me and ask for my approval before sending.",
    );
  });
});
