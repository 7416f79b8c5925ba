// The People screen against a fake service: where it opens, answering several requests at once
// with only the failed ones left selected, and a request to an address nobody has signed up with.
import { cleanup, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, describe, expect, test, vi } from "vitest";
import { reportError, reportSuccess } from "../platform/errors/reportError";
import { json, type FetchCall } from "../platform/testing/fakeFetch";
import PeoplePage from "./PeoplePage";
import { envelope, renderWithProfile, serveContacts } from "./testing/renderWithProfile";
import type { Contact, ContactRequest } from "./types";

vi.mock("../platform/errors/reportError", () => ({ reportError: vi.fn(), reportSuccess: vi.fn() }));

afterEach(() => {
  cleanup();
  vi.mocked(reportError).mockClear();
  vi.mocked(reportSuccess).mockClear();
});

async function openAll(world: World) {
  const user = userEvent.setup();
  const fake = serve(world);
  renderWithProfile(<PeoplePage />);
  await screen.findByRole("tab", { name: /^All/, selected: true });
  return { user, fake };
}

const bodyOf = (call: FetchCall | undefined) => JSON.parse(String(call?.init.body));

interface World {
  requests: ContactRequest[];
  contacts: Contact[];
  /** Account ids whose answers the service refuses. */
  refuse?: string[];
  /** Addresses or account ids that have an account. */
  accounts?: string[];
  /** Contact ids the service refuses to remove. */
  keep?: string[];
  /** The requests cannot be read. */
  requestsFail?: boolean;
}

function serve(world: World) {
  const body = (call: FetchCall) => JSON.parse(String(call.init.body ?? "{}"));
  return serveContacts((call, url) => {
    const method = call.init.method ?? "GET";
    switch (`${method} ${url.pathname}`) {
      case "GET /v1/agent/contacts/requests":
        if (world.requestsFail) return json({ success: false, error: { message: "Request failed (HTTP 500)" } }, 500);
        return envelope({ items: world.requests, total: world.requests.length, total_pages: 1 });
      case "GET /v1/agent/contacts/connected":
        return envelope({ contacts: world.contacts.filter((c) => c.relationship === "connected"), total_pages: 1 });
      case "GET /v1/agent/contacts":
        return envelope({ contacts: world.contacts, total: world.contacts.length, page: 1, total_pages: 1 });
      case "POST /v1/agent/contacts":
        world.contacts.push({ id: `c${world.contacts.length}`, primary_email: body(call).email, relationship: "not_on_velto" });
        return envelope({ id: "new" });
      case "POST /api/agent/contacts/accept":
      case "POST /api/agent/contacts/decline": {
        const from = body(call).from as string;
        if (world.refuse?.includes(from)) return json({ success: false, error: { message: "No." } }, 500);
        world.requests = world.requests.filter((r) => r.from_user_id !== from);
        return envelope(null);
      }
      case "POST /api/agent/contacts":
        return world.accounts?.includes(body(call).to) ? envelope(null) : json({ success: false, error: { message: "No one on Velto has that address." } }, 404);
      default:
        if (url.pathname.startsWith("/v1/agent/contacts/")) {
          const id = decodeURIComponent(url.pathname.split("/").pop()!);
          if (method === "PATCH") return envelope({ id });
          if (method === "DELETE" && !world.keep?.includes(id)) {
            world.contacts = world.contacts.filter((c) => c.id !== id);
            return new Response(null, { status: 204 });
          }
        }
        return json({ success: false }, 404);
    }
  });
}

const request = (id: string, name: string, extra: Partial<ContactRequest> = {}): ContactRequest => ({ id, from_user_id: `u-${id}`, display_name: name, email: `${id}@x.io`, ...extra });

describe("the People screen", () => {
  test.each([
    { name: "opens on Needs you while someone waits", requests: [request("a", "Ada")], requestsFail: false, selected: /^Needs you/ },
    { name: "opens on All when no one waits", requests: [], requestsFail: false, selected: /^All/ },
    { name: "opens on All when the requests cannot be read", requests: [], requestsFail: true, selected: /^All/ },
  ])("$name", async ({ requests, requestsFail, selected }) => {
    const user = userEvent.setup();
    serve({ requests, contacts: [], requestsFail });
    renderWithProfile(<PeoplePage />);
    await waitFor(() => expect(screen.getByRole("tab", { name: selected }).getAttribute("aria-selected")).toBe("true"));
    if (!requestsFail) return;
    await user.click(screen.getByRole("tab", { name: /^Needs you/ }));
    expect(await screen.findByText("Could not load your connection requests.")).toBeTruthy();
  });

  test("a request shows the known-correspondent mark and its note in quotes", async () => {
    serve({ requests: [request("a", "Ada", { note: " You are my accountant. ", known_correspondent: true })], contacts: [] });
    renderWithProfile(<PeoplePage />);
    const row = await screen.findByRole("listitem", { name: "Ada" });
    expect(within(row).getByRole("img", { name: "You and this address have written to each other" })).toBeTruthy();
    expect(within(row).getByText("“You are my accountant.”")).toBeTruthy();
  });

  test("accepting several at once keeps only the failed ones selected and says how many failed", async () => {
    const user = userEvent.setup();
    serve({ requests: [request("a", "Ada"), request("b", "Bo"), request("c", "Cy")], contacts: [], refuse: ["u-b", "u-c"] });
    renderWithProfile(<PeoplePage />);
    for (const name of ["Ada", "Bo", "Cy"]) await user.click(await screen.findByRole("checkbox", { name: `Select ${name}` }));
    await user.click(within(screen.getByRole("toolbar", { name: "Selected requests" })).getByRole("button", { name: "Accept" }));
    await waitFor(() => expect(screen.queryByRole("listitem", { name: "Ada" })).toBeNull());
    expect(screen.getByText("2 selected")).toBeTruthy();
    expect(vi.mocked(reportError).mock.calls.map(([error]) => (error as Error).message)).toEqual(["Could not accept 2 people."]);
    expect((screen.getByRole("checkbox", { name: "Select Bo" }) as HTMLElement).getAttribute("data-state")).toBe("checked");
    expect((screen.getByRole("checkbox", { name: "Select Cy" }) as HTMLElement).getAttribute("data-state")).toBe("checked");
  });

  test("a request to an address without an account adds the person and says how to invite them", async () => {
    const user = userEvent.setup();
    const fake = serve({ requests: [], contacts: [] });
    renderWithProfile(<PeoplePage />);
    await user.click(await screen.findByRole("button", { name: "Add contact" }));
    const dialog = screen.getByRole("dialog", { name: "Connect with someone" });
    await user.type(within(dialog).getByLabelText("Their email"), "not-an-address");
    await user.click(within(dialog).getByRole("button", { name: "Send request" }));
    expect(within(dialog).getByText("Enter a valid email address.")).toBeTruthy();
    expect(fake.callsTo("/api/agent/contacts")).toHaveLength(0);

    await user.clear(within(dialog).getByLabelText("Their email"));
    await user.type(within(dialog).getByLabelText("Their email"), "new@x.io");
    await user.type(within(dialog).getByLabelText("How do you know them?"), "My neighbour");
    await user.click(within(dialog).getByRole("button", { name: "Send request" }));
    await within(dialog).findByText(
      "new@x.io is not on Velto yet, so there was nobody to ask. They are in your contacts now: use Invite on their row to ask them to join.",
    );
    expect(JSON.parse(String(fake.callsTo("/api/agent/contacts")[0]!.init.body))).toEqual({ to: "new@x.io", alias: "neighbour", note: "You are my neighbour." });
    expect(JSON.parse(String(fake.callsTo("/v1/agent/contacts").find((c) => c.init.method === "POST")!.init.body))).toEqual({ email: "new@x.io" });
    await user.click(within(dialog).getByRole("button", { name: "Done" }));
    const row = await screen.findByRole("row", { name: "new@x.io" });
    expect(within(row).getByRole("button", { name: "Invite" })).toBeTruthy();
  });
});

describe("changing contacts", () => {
  test("Edit sends the trimmed name and the typed aliases as a list", async () => {
    const { user, fake } = await openAll({ requests: [], contacts: [{ id: "p", display_name: "Priya", primary_email: "p@x.io", aliases: ["accountant"] }] });
    await user.click(await screen.findByRole("button", { name: "Actions for Priya" }));
    await user.click(await screen.findByRole("menuitem", { name: "Edit" }));
    const dialog = screen.getByRole("dialog", { name: "Edit Priya" });
    expect((within(dialog).getByLabelText("Also known as") as HTMLInputElement).value).toBe("accountant");
    await user.clear(within(dialog).getByLabelText("Name"));
    await user.type(within(dialog).getByLabelText("Name"), "  Priya Shah ");
    await user.type(within(dialog).getByLabelText("Also known as"), ", , Priya S");
    await user.click(within(dialog).getByRole("button", { name: "Save" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    const patch = fake.calls.find((call) => call.init.method === "PATCH");
    expect(new URL(patch!.url).pathname).toBe("/v1/agent/contacts/p");
    expect(bodyOf(patch)).toEqual({ name: "Priya Shah", aliases: ["accountant", "Priya S"] });
  });

  test("removing the selected people keeps the one the service refused selected", async () => {
    const contacts: Contact[] = ["Ada", "Bo", "Cy"].map((name) => ({ id: name.toLowerCase(), display_name: name }));
    const { user, fake } = await openAll({ requests: [], contacts, keep: ["bo"] });
    for (const name of ["Ada", "Bo", "Cy"]) await user.click(await screen.findByRole("checkbox", { name: `Select ${name}` }));
    await user.click(screen.getByRole("button", { name: "Remove" }));
    const ask = screen.getByRole("alertdialog", { name: "Remove 3 people?" });
    expect(within(ask).getByText("They leave your people, and any connection with them ends.")).toBeTruthy();
    await user.click(within(ask).getByRole("button", { name: "Remove" }));
    await waitFor(() => expect(screen.queryByRole("row", { name: "Ada" })).toBeNull());
    expect(fake.calls.filter((call) => call.init.method === "DELETE")).toHaveLength(3);
    expect(screen.getByRole("checkbox", { name: "Select Bo" }).getAttribute("data-state")).toBe("checked");
    expect(vi.mocked(reportError).mock.calls.map(([error]) => (error as Error).message)).toEqual(["Could not remove 1 person."]);
  });

  test("Connect asks by the account, with the same two fields", async () => {
    const tom: Contact = { id: "t", display_name: "Tom Becker", primary_email: "tom@x.io", relationship: "none", velto_user_id: "u-tom" };
    const { user, fake } = await openAll({ requests: [], contacts: [tom], accounts: ["u-tom"] });
    await user.click(within(await screen.findByRole("row", { name: "Tom Becker" })).getByRole("button", { name: "Connect" }));
    const dialog = screen.getByRole("dialog", { name: "Ask Tom Becker to connect" });
    expect(within(dialog).queryByLabelText("Their email")).toBeNull();
    await user.type(within(dialog).getByLabelText("Your message"), "Hello from the book club.");
    await user.click(within(dialog).getByRole("button", { name: "Send request" }));
    await waitFor(() => expect(screen.queryByRole("dialog")).toBeNull());
    expect(bodyOf(fake.callsTo("/api/agent/contacts")[0])).toEqual({ to: "u-tom", note: "Hello from the book club." });
    expect(reportSuccess).toHaveBeenCalledWith("Request sent to tom@x.io. They appear in your list once they accept.");
  });
});
