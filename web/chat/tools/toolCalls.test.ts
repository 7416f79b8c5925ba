// Tool calls as the transcript builds them from the live events: what each reads while it runs
// and once it settles, its detail line, its preview and the card it gets.
import { describe, expect, test } from "vitest";
import type { ToolEntry, ToolPreview } from "../types";
import { failed, ok, playCall, type Outcome } from "./testing/playCall";
import { toolLabel } from "./toolLabel";

interface Row {
  name: string;
  args?: Record<string, unknown>;
  detail?: string;
  outcome?: Outcome;
  running: string;
  settled?: string;
  line?: string;
  card?: string;
  preview?: ToolPreview;
}

function entries(row: Row): { started: ToolEntry; settled: ToolEntry } {
  const args = row.args ?? {};
  return { started: playCall(row.name, args, undefined, row.detail), settled: playCall(row.name, args, row.outcome, row.detail) };
}

const results = (n: number) => JSON.stringify({ results: Array.from({ length: n }, (_, i) => ({ id: i })) });
const listing = [
  "1. Flights to Lisbon",
  "https://www.example.com/flights/lisbon",
  "Cheap flights &amp; deals",
  "2. Lisbon guide",
  "https://guide.example.org/lisbon",
  "What to see",
  "3. Weather",
  "https://weather.example.net/",
  "Sunny",
  "4. Fourth",
  "https://four.example/",
].join("\n");

const rows: Record<string, Row> = {
  "a server's tool reaches the agent's own Vault tool under its other spelling": {
    name: "mcp_veltor_vault_workflow_draft",
    args: { action: "generate_steps", steps: ["a", "b"] },
    running: "Working",
    line: "2 steps",
    card: "connected.tool",
  },
  "a Vault search names its queries and counts what it found": {
    name: "vault",
    args: { action: "search", queries: ["a", "b"] },
    outcome: ok(results(2)),
    running: 'Searching your files for "a", "b"',
    settled: 'Searched your files for "a", "b" · 2 found',
    card: "files.search",
    preview: { kind: "search", query: "a" },
  },
  "a stopped call reads as it ran": { name: "calendar_read", outcome: "stopped", running: "Reading calendar", settled: "Reading calendar · Stopped", card: "calendar.agenda" },
  "a tool of a server the user added": {
    name: "mcp__acme_crm__find_deal",
    args: { name: "Acme" },
    outcome: ok("{}"),
    running: "Using a connected server",
    settled: "Used a connected server",
    card: "connected.tool",
  },
  "a tool nobody knows": { name: "frobnicate", outcome: failed("no"), running: "Working", settled: "A step failed · no", card: "connected.tool" },
  "a name with odd characters is only a name": {
    name: '  <img src=x onerror=alert(1)>__"; DROP ',
    running: "Working",
    card: "connected.tool",
  },
  "a relayed failure keeps only its reason": {
    name: "gmail_read",
    args: { q: "from:ana" },
    outcome: failed("MCP tool 'x' request failed: Mcp error: -32000: timeout"),
    running: "Reading Gmail",
    settled: "Could not read Gmail · timeout",
    line: undefined,
    card: "gmail.read",
    preview: { kind: "search", query: "from:ana" },
  },
  "a web search with many queries quotes four": {
    name: "web_search",
    args: { queries: ["a", "b", "c", "d", "e", "f"] },
    outcome: ok(listing),
    running: 'Searching the web for "a", "b", "c", "d" +2 more',
    settled: 'Searched the web for "a", "b", "c", "d" +2 more',
    card: "web.search",
    preview: {
      kind: "search",
      query: "a",
      links: [
        { url: "https://www.example.com/flights/lisbon", title: "Flights to Lisbon" },
        { url: "https://guide.example.org/lisbon", title: "Lisbon guide" },
        { url: "https://weather.example.net/", title: "Weather" },
      ],
    },
  },
  "a search that found nothing says so": {
    name: "recall",
    args: { question: "my passport number" },
    outcome: ok({ body: { data: { memories: [] } } }),
    running: 'Searching memories for "my passport number"',
    settled: 'Searched memories for "my passport number" · nothing found',
    line: undefined,
    card: "memory.recall",
    preview: { kind: "search", query: "my passport number" },
  },
  "search counts add up the counts of each source": {
    name: "web_search",
    args: { query: "x" },
    outcome: ok({ results: [{ count: 2 }, { count: 3 }] }),
    running: 'Searching the web for "x"',
    settled: 'Searched the web for "x" · 5 found',
    line: "x",
    card: "web.search",
  },
  "queries of the wrong type are left out": { name: "web_search", args: { queries: [3, null, {}], query: 7, q: "real" }, running: 'Searching the web for "real"', card: "web.search" },
  "a search without any query keeps the table's words": { name: "web_search", args: { queries: "  " }, running: "Searching the web", card: "web.search" },
  "files staged for reading are named": {
    name: "vault",
    args: { action: "fetch_content" },
    outcome: ok("Staged at files/ab12/report.pdf.txt\nStaged at files/cd34/notes.txt"),
    running: "Opening the file",
    settled: "Read the file · 2 files",
    card: "files.read",
  },
  "one staged file keeps a plain text name": {
    name: "vault",
    args: { action: "fetch_content" },
    outcome: ok("Staged at files/cd34/notes.txt"),
    running: "Opening the file",
    settled: "Read the file · notes.txt",
    card: "files.read",
  },
  "a file read in parts names the file": {
    name: "vault",
    args: { action: "read_chunk", path: "files/x/plan.md" },
    outcome: ok("File: files/x/plan.md\nLines 1-40 of 90"),
    running: "Reading more of the file",
    settled: "Read more of the file · plan.md",
    line: "files/x/plan.md",
    card: "files.read",
  },
  "commits name the files and the repository": {
    name: "github_commit_files",
    args: { repo: "ana/site", files: ["a.html", { path: "b.css" }, "a.html", 4] },
    running: "Committing 2 files to site",
    card: "github.commit",
    preview: { kind: "files", paths: ["a.html", "b.css"], total: 2 },
  },
  "a commit with unreadable files still reads well": { name: "github_commit_files", args: { files: "nope" }, outcome: failed("denied"), running: "Committing files", settled: "Could not commit the files · denied", card: "github.commit" },
  "a commit through GitHub's GraphQL endpoint": {
    name: "http_request",
    args: {
      url: "https://api.github.com/graphql",
      method: "POST",
      body: JSON.stringify({
        query: "mutation($input: CreateCommitOnBranchInput!) { createCommitOnBranch(input: $input) { commit { url } } }",
        variables: { input: { branch: { repositoryNameWithOwner: "ana/blog" }, fileChanges: { additions: [{ path: "index.html" }], deletions: [{ path: "old.html" }] } } },
      }),
    },
    running: "Committing 2 files to blog",
    card: "web.request",
    preview: { kind: "files", paths: ["index.html", "old.html"], total: 2 },
  },
  "another GraphQL call reads as a plain request": {
    name: "http_request",
    args: { url: "https://api.github.com/graphql", method: "POST", body: { query: "{ viewer { login } }" } },
    running: "Contacting a service",
    card: "web.request",
  },
  "a repository made from a template": {
    name: "http_request",
    args: { url: "https://api.github.com/repos/ana/template/generate", method: "POST" },
    running: "Creating the project repo",
    card: "web.request",
  },
  "a file put into a repository is a commit": {
    name: "http_request",
    args: { url: "https://api.github.com/repos/ana/site/contents/docs/a%20b.md", method: "put" },
    running: "Committing 1 file to site",
    card: "web.request",
    preview: { kind: "files", paths: ["docs/a b.md"], total: 1 },
  },
  "reading a repository": { name: "http_request", args: { url: "https://api.github.com/repos/ana/site/commits" }, running: "Reading the project", card: "web.request" },
  "changing a repository": { name: "http_request", args: { url: "https://api.github.com/repos/ana/site/pulls", method: "POST" }, running: "Updating the project", card: "web.request" },
  "reading elsewhere on GitHub": { name: "http_request", args: { url: "https://api.github.com/user" }, running: "Reading the project", card: "web.request" },
  "a deploy shows the address it got": {
    name: "http_request",
    args: { url: "https://host.example/api/v1/deploy", method: "POST" },
    outcome: ok("Deployed to https://ana.example.app/ in 3s."),
    running: "Deploying the site",
    settled: "Deployed the site",
    card: "web.request",
    preview: { kind: "link", url: "https://ana.example.app/", title: "ana.example.app" },
  },
  "a deploy that reports no address has no link": {
    name: "http_request",
    args: { url: "https://host.example/api/v1/deploy", method: "POST" },
    outcome: ok("queued"),
    running: "Deploying the site",
    settled: "Deployed the site",
    card: "web.request",
    preview: undefined,
  },
  "deploy logs": { name: "http_request", args: { url: "https://host.example/api/v1/deploy/42/logs" }, running: "Reading the deploy logs", card: "web.request" },
  "a deploy checked": { name: "http_request", args: { url: "https://host.example/api/v1/deploy/42" }, running: "Checking the deploy", card: "web.request" },
  "a domain set up": { name: "http_request", args: { url: "https://host.example/v2/domains", method: "POST" }, running: "Setting up the domain", card: "web.request" },
  "any other request shows where it went and the status it got": {
    name: "http_request",
    args: { url: "https://api.example.com/", method: "delete" },
    outcome: ok('{"status": 404, "error": "missing"}'),
    running: "Contacting a service",
    settled: "Contacted a service",
    card: "web.request",
    preview: { kind: "api", method: "DELETE", host: "api.example.com", path: "", status: 404 },
  },
  "a request without a usable address has no preview": { name: "http_request", args: { url: "javascript:alert(1)" }, running: "Contacting a service", card: "web.request" },
  "a mail keeps the attachments that are files": {
    name: "gmail_write",
    args: { to: ["ana@example.com", "bo@example.com"], subject: "Plans", attachments: ["itinerary.pdf", "just words"] },
    running: "Sending email",
    card: "gmail.send",
    preview: { kind: "email", to: "ana@example.com, bo@example.com", subject: "Plans", attachments: ["itinerary.pdf"] },
  },
  "a draft with nothing readable has no preview": { name: "gmail_draft", args: { to: 5, subject: ["x"] }, running: "Drafting email", card: "gmail.send" },
  "an event with its title": {
    name: "calendar_write",
    args: { summary: "Dentist", start: { dateTime: "not a time" } },
    running: "Creating event",
    card: "calendar.event",
    preview: { kind: "event", title: "Dentist", when: "not a time" },
  },
  "an upload to the Vault shows the file": { name: "vault", args: { action: "upload", path: "out/summary.pdf" }, running: "Saving to your files", line: "out/summary.pdf", card: "files.save", preview: { kind: "files", paths: ["out/summary.pdf"], total: 1 } },
  "a document written": { name: "docs_write", args: { title: "Minutes" }, running: "Writing doc", card: "files.save", preview: { kind: "files", paths: ["Minutes"], total: 1 } },
  "a page the browser opens": {
    name: "browser",
    args: { action: "navigate", url: "https://www.example.com/a?b=1" },
    running: "Opening the page",
    line: "www.example.com/a?b=1",
    card: "browser.session",
    preview: { kind: "page", url: "https://www.example.com/a?b=1", title: "example.com" },
  },
  "a browser opening something other than a web page": { name: "browser", args: { action: "navigate", url: "file:///etc/passwd" }, running: "Opening the page", line: "file:///etc/passwd", card: "browser.session" },
  "what the browser types": { name: "browser", args: { action: "type", text: "hello" }, running: "Typing on the page", line: '"hello"' },
  "code that writes files": {
    name: "execute_code",
    args: { code: "import csv\nwith open('out/report.csv', 'w') as f:\n    f.write('a')\nsave_to_vault('chart.png')\n" },
    running: "Preparing files",
    card: "code.run",
    preview: { kind: "files", paths: ["report.csv", "chart.png"], total: 2 },
  },
  "code that only reads shows its first lines": {
    name: "shell",
    args: { command: "ls -la\ncat a\ncat b\ncat c\n" },
    outcome: failed("exit 1"),
    running: "Working",
    settled: "A step failed · exit 1",
    card: "code.run",
    preview: { kind: "code", snippet: "ls -la\ncat a\ncat b", lines: 4 },
  },
  "reading a file is not writing one": { name: "execute_code", args: { code: "print(open('a.txt').read())" }, running: "Running code", card: "code.run", preview: { kind: "code", snippet: "print(open('a.txt').read())", lines: 1 } },
  "an invoice card only for invoices": { name: "zoho_books_write", args: { action: "create_invoice" }, running: "Updating Zoho Books", card: "zoho.invoice" },
  "other Zoho writes have no card": { name: "zoho_books_write", args: { action: "update_item" }, running: "Updating Zoho Books" },
  "the first-run job try-out": { name: "workflow_run", args: { action: "start", workflow_id: "w1" }, running: "Working on it", card: "workflow.run" },
  "the agent's own words for the step come first": { name: "vault", args: { query: "q" }, detail: "  Reading notes.md ", running: "Looking through your files", line: "Reading notes.md" },
  "an action that is not text is no action": { name: "tasks", args: { action: ["create"] }, running: "Updating your tasks" },
  "a task made": { name: "tasks", args: { action: "create", title: "Call Bo" }, outcome: ok('{"id":"t1"}'), running: "Adding a task", settled: "Added a task", card: "tasks.task" },
  "names that look like object keys are still unknown tools": { name: "__proto__", running: "Working", card: "connected.tool" },
};

describe("tool calls", () => {
  test.each(Object.entries(rows))("%s", (_case, row) => {
    const { started, settled } = entries(row);
    expect(toolLabel(started)).toBe(row.running);
    if (row.settled !== undefined) expect(toolLabel(settled)).toBe(row.settled);
    if ("line" in row) expect(started.detail).toBe(row.line);
    expect(started.card?.kind).toBe(row.card);
    if ("preview" in row) expect(settled.preview).toEqual(row.preview);
  });
});
