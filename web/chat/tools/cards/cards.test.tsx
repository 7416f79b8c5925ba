import { cleanup, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, test } from "vitest";
import type { ToolEntry } from "../../types";
import { failed, ok, playCall, type Outcome } from "../testing/playCall";
import { ToolCardView } from "./ToolCardView";

afterEach(cleanup);

/** One call of every card kind, with the arguments such a call carries. */
const CALLS: [string, Record<string, unknown>][] = [
  ["web_search", { query: "lisbon" }],
  ["http_request", { url: "https://api.example.com/v1/items", method: "POST" }],
  ["execute_code", { code: "print(1)" }],
  ["github_commit_files", { repo: "ana/site", files: ["a.html"] }],
  ["github_read_files", { repo: "ana/site" }],
  ["gmail_write", { to: "ana@example.com", subject: "Hi" }],
  ["gmail_draft", { to: "ana@example.com" }],
  ["gmail_read", { q: "from:bo" }],
  ["calendar_write", { summary: "Lunch", start: "2026-05-01T12:00:00Z", location: "Cafe" }],
  ["calendar_read", {}],
  ["sheets_read", { range: "A1:B2" }],
  ["sheets_write", { title: "Budget", range: "A1", values: [["a", 1]] }],
  ["docs_read", { id: "d1" }],
  ["docs_write", { title: "Notes" }],
  ["drive_read", {}],
  ["drive_write", { name: "plan.pdf" }],
  ["meet_read", {}],
  ["meet_write", {}],
  ["zoho_books_read", {}],
  ["zoho_books_write", { action: "create_invoice" }],
  ["zoho_books_write", { action: "create_contact" }],
  ["contacts", { query: "ana" }],
  ["vault", { action: "search", query: "tax" }],
  ["vault", { action: "fetch_content" }],
  ["vault", { action: "read" }],
  ["vault", { action: "read_image" }],
  ["vault", { action: "download_link" }],
  ["vault", { action: "share" }],
  ["vault", { action: "upload", name: "a.txt" }],
  ["recall", { query: "passport" }],
  ["workflow_run", { action: "start", workflow_id: "w1" }],
  ["workflow_run", { action: "resume" }],
  ["workflow_run", { action: "list_suspended" }],
  ["workflow", { action: "import" }],
  ["tasks", { action: "create", title: "Call Bo" }],
  ["tasks", { action: "list" }],
  ["browser", { action: "navigate", url: "https://example.com" }],
  ["skillbook", { query: "pdf" }],
  ["credentials", {}],
  ["mcp__acme_crm__find_deal", { name: "Big deal" }],
];

const HOSTILE: [string, unknown][] = [
  ["nothing", undefined],
  ["truncated JSON", '{"results": [{"title": "a", "url": "javascript:alert(1)"}, {"ti'],
  ["JSON of the wrong shape", '{"results": "none", "messages": 5, "events": {"a": 1}, "files": [null, 3, "x"], "task": [], "status": "200"}'],
  ["a list of lists", "[[1, [2]], null, true]"],
  ["five megabytes of text", "y".repeat(5_000_000)],
  ["HTML with scripts", '<script>window.__pwned = 1</script><img src=x onerror="window.__pwned=1"><a href="javascript:alert(1)">click</a>'],
  [
    "links that must not open",
    JSON.stringify({
      url: "javascript:alert(1)",
      html_url: "https://files.example.com/a.pdf?signature=abc",
      link: "http://plain.example.com/",
      invoice_url: "https://books.example.com/i?X-Amz-Signature=1",
      meetingUri: "data:text/html,<script>alert(1)</script>",
      commit: { url: "https://example.com/signed/commit" },
      event: { hangoutLink: "javascript:alert(2)" },
    }),
  ],
  [
    "a search listing with hostile links",
    "1. Click me\njavascript:alert(1)\nsnippet\n2. Signed\nhttps://cdn.example.com/x?token=1\nImage: javascript:alert(3)",
  ],
];

const OUTCOMES: [string, Outcome | undefined][] = [
  ["running", undefined],
  ["stopped", "stopped"],
  ["failed", failed("MCP tool 'x' request failed: Mcp error: -32000: quota")],
];

/** Whatever a card draws, nothing in it runs script or opens an unsafe address. */
function expectNothingLive(container: HTMLElement) {
  expect(container.querySelector("script, iframe, object, embed")).toBeNull();
  for (const element of container.querySelectorAll("*")) {
    for (const attribute of element.getAttributeNames()) expect(attribute.startsWith("on")).toBe(false);
  }
  for (const anchor of container.querySelectorAll("a")) {
    const href = anchor.getAttribute("href") ?? "";
    expect(href).toMatch(/^https:\/\//);
    expect(href).not.toMatch(/signature|token=|x-amz-|\/signed\//i);
  }
  for (const image of container.querySelectorAll("img")) expect(image.getAttribute("src") ?? "").toMatch(/^https:\/\//);
}

describe("every card in every state", () => {
  const cases = CALLS.flatMap(([name, args]) => [
    ...OUTCOMES.map(([state, outcome]) => [`${name} ${JSON.stringify(args)} ${state}`, name, args, outcome] as const),
    ...HOSTILE.map(([what, output]) => [`${name} ${JSON.stringify(args)} done with ${what}`, name, args, ok(output)] as const),
  ]);

  test.each(cases)("%s", (_case, name, args, outcome) => {
    const entry = playCall(name, args, outcome);
    expect(entry.card).toBeDefined();
    const { container } = render(<ToolCardView entry={entry} />);
    const card = container.querySelector("[data-card-kind]");
    expect(card?.getAttribute("data-card-state")).toBe(entry.status);
    if (entry.status === "error") expect(card?.textContent).toContain("quota");
    expectNothingLive(container);
  });
});

const listing = (n: number) =>
  Array.from({ length: n }, (_, i) => `${i + 1}. Result &amp; ${i + 1}\nhttps://www.site${i + 1}.example/path/to/page\nSnippet ${i + 1}`).join("\n");

function show(entry: ToolEntry) {
  return render(<ToolCardView entry={entry} />).container;
}

describe("the web search card", () => {
  test.each<[string, Outcome | undefined, string[], string[]]>([
    ["while running it shows the query", undefined, ["lisbon"], ["result"]],
    ["one result", ok(listing(1)), ["1 result", "Result & 1", "site1.example › path › to › page", "Snippet 1"], ["About"]],
    ["many results: four shown and the rest counted", ok(`Answer: It is sunny.\n${listing(6)}\n[1] Page text:\n7. Hidden\nhttps://h.example/`), ["About 6 results", "Answer", "It is sunny.", "Result & 4", "2 more results"], ["Result & 5", "Hidden"]],
    ["nothing found", ok("No results."), ["No results for “lisbon”"], []],
    ["a failure without a reason", failed(""), ["This search did not go through."], []],
  ])("%s", (_case, outcome, shown, absent) => {
    const text = show(playCall("web_search", { query: "lisbon" }, outcome)).textContent ?? "";
    for (const part of shown) expect(text).toContain(part);
    for (const part of absent) expect(text).not.toContain(part);
  });

  test("a result's title opens its page in a new browsing context", () => {
    show(playCall("web_search", { query: "lisbon" }, ok(listing(1))));
    const link = screen.getByRole("link", { name: "Result & 1" });
    expect(link.getAttribute("href")).toBe("https://www.site1.example/path/to/page");
    expect(link.getAttribute("rel")).toContain("noopener");
  });
});

describe("the connected server card", () => {
  test.each<[string, string, Outcome, string[], string[]]>([
    [
      "names the server and action, the arguments and the reply's fields",
      "mcp__acme_crm__find_deal",
      ok(JSON.stringify({ deal: "Big", stage: "won", amount: 12, owner: { name: "Ana" }, url: "https://crm.acme.example/d/1" })),
      ["Acme crm", "Find deal", "Big deal", "Acme crm replied", "Stage", "won", "Open in Acme crm"],
      [],
    ],
    ["a tool without a server is a connected app", "frobnicate", ok("line one\nline two"), ["Connected app", "Frobnicate", "line one"], []],
    ["lists show their first items", "mcp__acme_crm__list", ok(JSON.stringify({ deals: [{ title: "A" }, { title: "B" }, { title: "C" }, { title: "D" }] })), ["A", "C", "+1 more"], ["D"]],
    ["a signed link is not offered", "mcp__acme_crm__find_deal", ok(JSON.stringify({ url: "https://crm.acme.example/d/1?signature=x" })), [], ["Open in"]],
    ["a failure says it did not answer", "mcp__acme_crm__find_deal", failed(""), ["It did not answer."], ["replied"]],
  ])("%s", (_case, name, outcome, shown, absent) => {
    const text = show(playCall(name, { name: "Big deal" }, outcome)).textContent ?? "";
    for (const part of shown) expect(text).toContain(part);
    for (const part of absent) expect(text).not.toContain(part);
  });

  test("arguments and reply fields named like secrets are never shown", () => {
    const entry = playCall("mcp__acme_crm__login", { user: "ana", password: "hunter2", api_key: "k-1", authToken: "t-1" }, ok(JSON.stringify({ session_token: "s-1", ok: true })));
    const text = show(entry).textContent ?? "";
    expect(text).toContain("ana");
    for (const secret of ["hunter2", "k-1", "t-1", "s-1"]) expect(text).not.toContain(secret);
  });

  test("long values are cut to 140 characters", () => {
    const text = show(playCall("mcp__acme_crm__note", { body: "z".repeat(500) }, ok("{}"))).textContent ?? "";
    expect(text).toContain(`${"z".repeat(139)}…`);
    expect(text).not.toContain("z".repeat(141));
  });
});

describe("other cards' texts", () => {
  test.each<[string, string, Record<string, unknown>, Outcome | undefined, string[]]>([
    ["a request's status and the first lines of its body", "http_request", { url: "https://api.example.com/x" }, ok(JSON.stringify({ status: 404, body: { error: "missing", id: 7 } })), ["GET", "api.example.com/x", "404 Not Found", "error: missing", "id: 7"]],
    ["one endless line is cut", "http_request", { url: "https://api.example.com/x" }, ok("z".repeat(5000)), [`${"z".repeat(299)}…`]],
    ["a long reply body is cut to ten lines", "http_request", { url: "https://api.example.com/x" }, ok(Array.from({ length: 14 }, (_, i) => `l${i}`).join("\n")), ["l9", "… 4 more lines"]],
    ["code, the tail of its output and its exit", "execute_code", { code: "a\nb" }, ok(JSON.stringify({ stdout: Array.from({ length: 12 }, (_, i) => `o${i}`).join("\n"), exit_code: 2 })), ["… 4 earlier lines", "o11", "✗ exit 2"]],
    ["checks that passed", "execute_code", { code: "make" }, ok(JSON.stringify({ stdout: "", exit_code: 0, checks: [{ status: "success" }] })), ["✓ All checks passed"]],
    ["a mail being sent", "gmail_write", { to: "ana@example.com", subject: "Plans" }, undefined, ["Sending", "ana@example.com", "Plans"]],
    ["a draft that failed", "gmail_draft", { to: "ana@example.com" }, failed(""), ["Draft not saved"]],
    ["no mail matched", "gmail_read", { q: "from:bo" }, ok('{"messages": []}'), ["No messages matched."]],
    ["more mail than shown", "gmail_read", { q: "x" }, ok(JSON.stringify({ messages: [{ subject: "a" }, { subject: "b" }, { subject: "c" }, { subject: "d" }], total: 6 })), ["a", "c", "3 more messages"]],
    ["an empty agenda", "calendar_read", {}, ok('{"events": []}'), ["Nothing scheduled", "Open in Calendar"]],
    ["an event in person", "calendar_write", { summary: "Lunch", start: "2026-05-01", location: "Cafe" }, ok("{}"), ["Lunch", "All day", "View on map", "In person"]],
    ["an event online", "calendar_write", { summary: "Call" }, ok(JSON.stringify({ hangoutLink: "https://meet.google.com/abc" })), ["Google Meet", "Join Call"]],
    ["no contacts match", "contacts", { query: "zed" }, ok('{"contacts": []}'), ["No one in your contacts matches “zed”."]],
    ["contacts with their other names", "contacts", {}, ok(JSON.stringify({ contacts: [{ name: "Ana", email: "a@x.y", aliases: ["Annie"] }] })), ["Ana", "Also known as Annie"]],
    ["nothing remembered", "recall", { query: "x" }, ok('{"memories": []}'), ["I don't remember anything about this yet."]],
    ["thinking back", "recall", { query: "x" }, undefined, ["Thinking back…"]],
    ["a task with questions", "tasks", { action: "create" }, ok(JSON.stringify({ task: { title: "Book", questions: [1, 2] } })), ["Book", "Asks 2 questions"]],
    ["no tasks", "tasks", { action: "list" }, ok('{"tasks": []}'), ["No tasks match.", "0 found"]],
    ["no skills", "skillbook", {}, ok('{"skills": []}'), ["No skills match."]],
    ["connections to finish", "credentials", {}, ok(JSON.stringify({ credentials: [{ name: "Stripe", ready: true }, { name: "X" }] })), ["1 not set up", "Ready", "Not set up"]],
    ["no saved connections", "credentials", {}, ok("[]"), ["No saved connections."]],
    ["a file read in part", "vault", { action: "fetch_content" }, ok(JSON.stringify({ name: "plan.md", from: 1, to: 40, total: 90, text: "# Plan" })), ["Read lines 1–40 of 90", "# Plan"]],
    ["a file read as text, its header read and left out", "vault", { action: "fetch_content" }, ok("Staged at files/ab/plan.md\nFile: files/ab/plan.md\nLines 41-80 of 120\n# Later part"), ["Read lines 41–80 of 120", "# Later part"]],
    ["a file with no text", "vault", { action: "fetch_content" }, ok(""), ["Opened, no text"]],
    ["a share", "vault", { action: "share", with: "bo@example.com" }, ok("{}"), ["Shared · they can open it from their files"]],
    ["access removed", "vault", { action: "unshare" }, ok("{}"), ["Access removed"]],
    ["nothing waiting", "workflow_run", { action: "list_suspended" }, ok('{"runs": []}'), ["Nothing is waiting on an answer"]],
    ["an answer sent", "workflow_run", { action: "resume" }, ok("{}"), ["Answer sent"]],
    ["a job installed", "workflow", { action: "import" }, ok(JSON.stringify({ workflow: { name: "Digest", trigger: "schedule" } })), ["Installed", "Digest", "Runs on its own now"]],
    ["an invoice sent", "zoho_books_write", { action: "create_invoice" }, ok(JSON.stringify({ invoice: { invoice_number: "INV-7", status: "sent", total: 120, currency_code: "EUR", invoice_url: "https://books.example.com/i/7" } })), ["Invoice sent", "INV-7", "EUR 120", "View invoice"]],
    ["a meeting room whose call ended", "meet_read", {}, ok('{"ended": true}'), ["The call in this room has ended for everyone."]],
    ["files committed, a deletion marked", "github_commit_files", { files: ["a.html", { path: "old.html", delete: true }] }, ok("{}"), ["2 files changed", "deleted"]],
  ])("%s", (_case, name, args, outcome, shown) => {
    const text = show(playCall(name, args, outcome)).textContent ?? "";
    for (const part of shown) expect(text).toContain(part);
  });
});
