// The directory and connection calls against a fake service: what each sends, how the paged
// lists stop, and which sentence and status a failure carries.
import { beforeEach, describe, expect, test } from "vitest";
import { resetVaultAccessToken } from "../platform/http/accessToken";
import { fakeFetch, json, noContent, type FetchCall } from "../platform/testing/fakeFetch";
import { acceptInvites, blockRequester, ContactActionError, inviteContact, requestConnection, requestFields } from "./connectionCalls";
import { fetchConnectedContacts, fetchContactRequests, findContactById, listContacts, searchContacts } from "./contactsApi";

const TOKEN = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDB9.c2ln";
const NEW_TOKEN = "eyJhbGciOiJIUzI1NiJ9.eyJleHAiOjQxMDI0NDQ4MDF9.c2ln";

/** The token route hands out TOKEN, then NEW_TOKEN; every other call gets `reply`. */
function serve(reply: (call: FetchCall, url: URL) => Response | Promise<Response>) {
  let tokens = 0;
  const fake = fakeFetch((call) => {
    if (call.url.endsWith("/api/auth/vault-token")) return json({ token: tokens++ === 0 ? TOKEN : NEW_TOKEN });
    return reply(call, new URL(call.url));
  });
  return { ...fake, resourceCalls: () => fake.calls.filter((c) => !c.url.endsWith("/api/auth/vault-token")) };
}
const envelope = (data: unknown, status = 200) => json({ success: true, data }, status);
const failure = (status: number, message?: string) => json({ success: false, data: null, error: { code: "X", message } }, status);
const bodyOf = (call: FetchCall) => JSON.parse(String(call.init.body));

beforeEach(() => resetVaultAccessToken());

describe("listContacts", () => {
  test.each([
    { options: {}, query: "" },
    { options: { page: 2, perPage: 25, search: "  priya  ", sortBy: "name", order: "desc" }, query: "?page=2&per_page=25&search=priya&sort_by=name&order=desc" },
    { options: { search: "   " }, query: "" },
  ] as const)("asks with $query", async ({ options, query }) => {
    const fake = serve(() => envelope({ contacts: [] }));
    await listContacts(options);
    expect(new URL(fake.resourceCalls()[0]!.url).search).toBe(query);
  });

  test("a reply without counts counts what it holds", async () => {
    serve(() => envelope({ contacts: [{ id: "a" }, { id: "b" }] }));
    expect(await listContacts()).toEqual({ contacts: [{ id: "a" }, { id: "b" }], total: 2, page: 1, totalPages: 1 });
  });

  test.each([
    ["ann", "?query=ann&per_page=8"],
    ["  ", "?per_page=8"],
  ])("the mention search for %j", async (typed, query) => {
    const fake = serve(() => envelope({ contacts: [{ id: "a" }] }));
    expect(await searchContacts(typed)).toEqual([{ id: "a" }]);
    expect(new URL(fake.resourceCalls()[0]!.url).search).toBe(query);
  });
});

describe("lists read page by page", () => {
  test.each([
    { name: "stops at the last page", totalPages: 3, pagesRead: 3 },
    { name: "reads at most five pages of a longer list", totalPages: 9, pagesRead: 5 },
    { name: "reads one page when the service names none", totalPages: undefined, pagesRead: 1 },
  ])("connected: $name", async ({ totalPages, pagesRead }) => {
    const fake = serve((_, url) => envelope({ contacts: [{ id: `c${url.searchParams.get("page")}` }], total_pages: totalPages }));
    const contacts = await fetchConnectedContacts();
    expect(contacts).toHaveLength(pagesRead);
    expect(fake.resourceCalls().map((c) => new URL(c.url).search)).toEqual(
      Array.from({ length: pagesRead }, (_, k) => `?page=${k + 1}&per_page=100`),
    );
  });

  test("requests come from `items`", async () => {
    const fake = serve(() => envelope({ items: [{ id: "r1", from_user_id: "u1" }], total: 1, total_pages: 1 }));
    expect(await fetchContactRequests()).toEqual([{ id: "r1", from_user_id: "u1" }]);
    expect(new URL(fake.resourceCalls()[0]!.url).pathname).toBe("/v1/agent/contacts/requests");
  });

  test("finding a contact reads oldest first and stops where it is found", async () => {
    const fake = serve((_, url) => {
      const page = Number(url.searchParams.get("page"));
      return envelope({ contacts: [{ id: `p${page}` }], total_pages: 9 });
    });
    expect(await findContactById("p2")).toEqual({ id: "p2" });
    expect(fake.resourceCalls().map((c) => new URL(c.url).search)).toEqual([
      "?page=1&per_page=100&sort_by=created_at&order=asc",
      "?page=2&per_page=100&sort_by=created_at&order=asc",
    ]);
    expect(await findContactById("p7")).toBeNull();
  });
});

describe("requestConnection", () => {
  test.each([
    { relationship: "my accountant", intro: "", sent: { alias: "accountant", note: "You are my accountant." } },
    { relationship: "  MY Accountant ", intro: "", sent: { alias: "Accountant", note: "You are my Accountant." } },
    { relationship: "myself", intro: "", sent: { alias: "myself", note: "You are my myself." } },
    { relationship: "", intro: "  Hi there  ", sent: { note: "Hi there" } },
    { relationship: "", intro: "", sent: {} },
    { relationship: "my ", intro: "x".repeat(600), sent: { note: "x".repeat(500) } },
  ])("$relationship / $intro.length characters", ({ relationship, intro, sent }) => {
    expect(requestFields(relationship, intro)).toEqual(sent);
  });

  test("sends to the address with alias and note, to the agent API", async () => {
    const fake = serve(() => envelope({ status: "sent" }));
    expect(await requestConnection("c@x.io", "my accountant", "")).toBe("sent");
    const call = fake.resourceCalls()[0]!;
    expect(new URL(call.url).pathname).toBe("/api/agent/contacts");
    expect(call.init.method).toBe("POST");
    expect(call.headers.get("Authorization")).toBe(`Bearer ${TOKEN}`);
    expect(call.headers.get("Content-Type")).toContain("application/json");
    expect(bodyOf(call)).toEqual({ to: "c@x.io", alias: "accountant", note: "You are my accountant." });
  });

  test.each([
    { name: "404 means nobody has the address", reply: () => failure(404, "No account has that address."), outcome: "not_on_velto" },
    { name: "other refusals are raised with the service's words", reply: () => failure(403, "They are not taking requests."), error: "They are not taking requests.", status: 403 },
    { name: "a reply without words gets the call's own", reply: () => json({}, 500), error: "Could not send the connection request.", status: 500 },
    { name: "a top-level message is used", reply: () => json({ message: "Slow down." }, 429), error: "Slow down.", status: 429 },
    { name: "no reply at all is status 0", reply: () => Promise.reject(new TypeError("Failed to fetch")), error: "Could not send the connection request.", status: 0 },
  ])("$name", async ({ reply, outcome, error, status }) => {
    serve(reply);
    const result = requestConnection("c@x.io", "", "");
    if (outcome) return expect(await result).toBe(outcome);
    const raised = await result.catch((e: unknown) => e);
    expect(raised).toBeInstanceOf(ContactActionError);
    expect(raised).toMatchObject({ name: "ContactActionError", message: error, status });
  });
});

describe("connection calls", () => {
  test("a refused token is dropped and the call repeated once with a new one", async () => {
    const fake = serve((call) => (call.headers.get("Authorization") === `Bearer ${TOKEN}` ? json({}, 401) : noContent()));
    await blockRequester("u1");
    expect(fake.resourceCalls().map((c) => c.headers.get("Authorization"))).toEqual([`Bearer ${TOKEN}`, `Bearer ${NEW_TOKEN}`]);
  });

  test("a second refusal fails with the call's words", async () => {
    const fake = serve(() => json({}, 401));
    await expect(blockRequester("u1")).rejects.toMatchObject({ message: "Could not block this account.", status: 401 });
    expect(fake.resourceCalls()).toHaveLength(2);
  });

  test.each([
    [{ status: "invited" }, "invited"],
    [{ status: "already_invited" }, "already_invited"],
    [{ status: "requested" }, "requested"],
  ])("invite answered %j", async (data, status) => {
    const fake = serve(() => envelope(data));
    expect(await inviteContact("b@x.io")).toBe(status);
    expect(bodyOf(fake.resourceCalls()[0]!)).toEqual({ email: "b@x.io" });
  });

  test.each([
    { token: "tok", sent: { token: "tok" }, connected: [{ name: "Ann" }, { name: "" }, {}], names: ["Ann", "someone", "someone"] },
    { token: undefined, sent: {}, connected: [], names: [] },
  ])("accepting invites with token $token", async ({ token, sent, connected, names }) => {
    const fake = serve(() => envelope({ connected }));
    expect(await acceptInvites(token)).toEqual(names);
    const call = fake.resourceCalls()[0]!;
    expect(new URL(call.url).pathname).toBe("/api/agent/contacts/invite/accept");
    expect(bodyOf(call)).toEqual(sent);
  });

  test("an invite token used already fails with the service's words", async () => {
    serve(() => failure(409, "This invite was used already."));
    await expect(acceptInvites("tok")).rejects.toMatchObject({ message: "This invite was used already.", status: 409 });
  });
});
