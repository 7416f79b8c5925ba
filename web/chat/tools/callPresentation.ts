// What a call's arguments say about it before it returns: labels more telling than the tables'
// ("Committing 3 files to site") and a small preview of what it touches. The arguments come from
// the model, so every field may be missing or of the wrong type; such a field is simply not used.
import type { ToolLabels, ToolPreview } from "../types";
import { baseLabels } from "./toolLabel";
import { toolBaseName } from "./toolName";
import { fieldsOf, hostOf, textOf, type Fields } from "./toolOutput";

export interface CallPresentation {
  labels?: ToolLabels;
  preview?: ToolPreview;
}

const plural = (n: number, word: string) => `${n} ${n === 1 ? word : `${word}s`}`;

const texts = (value: unknown): string[] =>
  (Array.isArray(value) ? value : [value]).map(textOf).filter((text): text is string => text !== undefined);

// ---- Commits

function commitLabels(paths: readonly string[], repository: string | undefined): ToolLabels {
  const files = paths.length > 0 ? plural(paths.length, "file") : "files";
  const to = repository ? ` to ${repository.split("/").filter(Boolean).pop() ?? repository}` : "";
  return { running: `Committing ${files}${to}`, done: `Committed ${files}${to}`, error: "Could not commit the files" };
}

function commitPresentation(paths: readonly string[], repository: string | undefined): CallPresentation {
  const unique = [...new Set(paths)];
  const presentation: CallPresentation = { labels: commitLabels(unique, repository) };
  if (unique.length > 0) presentation.preview = { kind: "files", paths: unique, total: unique.length };
  return presentation;
}

function filePaths(files: unknown): string[] {
  if (!Array.isArray(files)) return [];
  return files.map((file) => textOf(file) ?? textOf(fieldsOf(file)?.path)).filter((path): path is string => path !== undefined);
}

// ---- Requests to outside services

const labels = (running: string, done: string, error: string): ToolLabels => ({ running, done, error });

const READ_PROJECT = labels("Reading the project", "Read the project", "Could not read the project");
const GITHUB_API = "api.github.com";

function parseBody(body: unknown): unknown {
  if (typeof body !== "string") return body;
  try {
    return JSON.parse(body) as unknown;
  } catch {
    return body;
  }
}

/** The first value under `key` anywhere in a parsed body (bounded, for hostile nesting). */
function findKey(value: unknown, key: string, depth = 0): unknown {
  if (depth > 12 || value === null || typeof value !== "object") return undefined;
  if (!Array.isArray(value) && Object.hasOwn(value, key)) return (value as Fields)[key];
  for (const child of Object.values(value as Fields)) {
    const found = findKey(child, key, depth + 1);
    if (found !== undefined) return found;
  }
  return undefined;
}

/** A branch commit through GitHub's GraphQL endpoint: the repository and the files it adds or deletes. */
function graphqlCommit(body: unknown): CallPresentation | undefined {
  const raw = typeof body === "string" ? body : JSON.stringify(body ?? "");
  if (!raw.includes("createCommitOnBranch")) return undefined;
  const parsed = parseBody(body);
  const repository = textOf(findKey(parsed, "repositoryNameWithOwner"));
  const changes = fieldsOf(findKey(parsed, "fileChanges"));
  const paths = [...filePaths(changes?.additions), ...filePaths(changes?.deletions)];
  return commitPresentation(paths, repository);
}

function githubPresentation(method: string, path: string, args: Fields): CallPresentation {
  const repo = /^\/repos\/([^/]+)\/([^/]+)(\/.*)?$/.exec(path);
  if (!repo) return method === "GET" ? { labels: READ_PROJECT } : {};
  const rest = repo[3] ?? "";
  if (rest.endsWith("/generate")) return { labels: labels("Creating the project repo", "Created the project repo", "Could not create the repo") };
  if (method === "PUT" && rest.startsWith("/contents/")) {
    const file = decodeURIComponentSafe(rest.slice("/contents/".length));
    return commitPresentation(file ? [file] : filePaths(args.files), repo[2]);
  }
  if (method === "GET") return { labels: READ_PROJECT };
  return { labels: labels("Updating the project", "Updated the project", "Could not update the project") };
}

function decodeURIComponentSafe(text: string): string {
  try {
    return decodeURIComponent(text);
  } catch {
    return text;
  }
}

function httpPresentation(args: Fields): CallPresentation {
  const address = textOf(args.url);
  const method = (textOf(args.method) ?? "GET").toUpperCase();
  let url: URL | undefined;
  try {
    url = address ? new URL(address) : undefined;
  } catch {
    url = undefined;
  }
  if (!url) return {};
  if (url.hostname === GITHUB_API) {
    if (url.pathname === "/graphql") return graphqlCommit(args.body) ?? {};
    return githubPresentation(method, url.pathname, args);
  }
  if (url.href.includes("/api/v1/deploy")) {
    if (/\/logs?\/?$/.test(url.pathname)) return { labels: labels("Reading the deploy logs", "Read the deploy logs", "Could not read the deploy logs") };
    if (method === "GET") return { labels: labels("Checking the deploy", "Checked the deploy", "Could not check the deploy") };
    return { labels: labels("Deploying the site", "Deployed the site", "The deploy failed"), preview: { kind: "link-pending" } };
  }
  if (/\/domains?(\/|$)/.test(url.pathname)) return { labels: labels("Setting up the domain", "Set up the domain", "Could not set up the domain") };
  return { preview: { kind: "api", method, host: url.host, path: url.pathname === "/" ? "" : url.pathname } };
}

// ---- Searches

const MAX_QUOTED = 4;

function queriesOf(args: Fields): string[] {
  const listed = texts(args.queries);
  if (listed.length > 0) return listed;
  for (const key of ["query", "q", "question"]) {
    const query = textOf(args[key]);
    if (query) return [query];
  }
  return [];
}

/** The table's labels followed by the quoted queries: `Searched the web for "a", "b" +1 more`. */
function searchPresentation(tableLabels: ToolLabels, queries: readonly string[]): CallPresentation {
  if (queries.length === 0) return {};
  const quoted = queries.slice(0, MAX_QUOTED).map((query) => `"${query}"`).join(", ");
  const more = queries.length > MAX_QUOTED ? ` +${queries.length - MAX_QUOTED} more` : "";
  const withQueries = (label: string | undefined) => `${label} for ${quoted}${more}`;
  return {
    labels: { running: withQueries(tableLabels.running), done: withQueries(tableLabels.done), error: withQueries(tableLabels.error) },
    preview: { kind: "search", query: queries[0] },
  };
}

// ---- Mail, events, files, pages, code

const looksLikeFileName = (text: string) => text.includes(".") || text.includes("/");

function emailPreview(args: Fields): CallPresentation {
  const to = texts(args.to).join(", ") || undefined;
  const subject = textOf(args.subject);
  const attachments = texts(args.attachments).filter(looksLikeFileName);
  if (!to && !subject && attachments.length === 0) return {};
  const preview: ToolPreview = { kind: "email" };
  if (to) preview.to = to;
  if (subject) preview.subject = subject;
  if (attachments.length > 0) preview.attachments = attachments;
  return { preview };
}

/** "Mon 5 Jan, 14:30" in the reader's own locale; a bare date without the time. */
export function formatWhen(raw: unknown): string | undefined {
  const start = fieldsOf(raw);
  const text = textOf(start ? (start.dateTime ?? start.date) : raw);
  if (!text) return undefined;
  const day = /^(\d{4})-(\d{2})-(\d{2})$/.exec(text);
  if (day) {
    const date = new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3]));
    return Number.isNaN(date.getTime()) ? text : date.toLocaleDateString(undefined, { weekday: "short", day: "numeric", month: "short" });
  }
  const time = new Date(text);
  if (Number.isNaN(time.getTime())) return text;
  return time.toLocaleString(undefined, { weekday: "short", day: "numeric", month: "short", hour: "numeric", minute: "2-digit" });
}

function eventPreview(args: Fields): CallPresentation {
  const title = textOf(args.summary);
  const when = formatWhen(args.start);
  if (!title && !when) return {};
  const preview: ToolPreview = { kind: "event" };
  if (title) preview.title = title;
  if (when) preview.when = when;
  return { preview };
}

function filesPreview(...candidates: unknown[]): CallPresentation {
  const name = candidates.map(textOf).find((text) => text !== undefined);
  return name ? { preview: { kind: "files", paths: [name], total: 1 } } : {};
}

function pagePreview(args: Fields): CallPresentation {
  if (args.action !== "navigate") return {};
  const url = textOf(args.url);
  if (!url || !/^https?:\/\//i.test(url)) return {};
  const host = hostOf(url);
  return host ? { preview: { kind: "page", url, title: host } } : {};
}

// Code that writes files: the names it saves under.
const WRITES = [
  /save_to_vault\(\s*(?:[\w]+\s*=\s*)?["']([^"'\n]+)["']/g,
  /Path\(\s*["']([^"'\n]+)["']\s*\)\s*\.write_text\(/g,
  /open\(\s*["']([^"'\n]+)["']\s*,\s*(?:mode\s*=\s*)?["'][^"'\n]*[wax][^"'\n]*["']/g,
];
const WRITE_CALL = /save_to_vault\(|write_text\(|open\([^)\n]*,\s*(?:mode\s*=\s*)?["'][^"'\n]*[wax][^"'\n]*["']/;

const SNIPPET_LINES = 3;

function codePresentation(args: Fields): CallPresentation {
  const code = typeof args.code === "string" ? args.code : typeof args.command === "string" ? args.command : undefined;
  if (code === undefined || code.trim() === "") return {};
  if (WRITE_CALL.test(code)) {
    const found = WRITES.flatMap((pattern) => [...code.matchAll(pattern)]).sort((a, b) => a.index - b.index);
    const names = [...new Set(found.map((match) => match[1].split("/").pop() ?? match[1]))];
    const presentation: CallPresentation = { labels: labels("Preparing files", "Prepared files", "Could not prepare the files") };
    if (names.length > 0) presentation.preview = { kind: "files", paths: names, total: names.length };
    return presentation;
  }
  const lines = code.replace(/\s+$/, "").split(/\r?\n/);
  return { preview: { kind: "code", snippet: lines.slice(0, SNIPPET_LINES).join("\n"), lines: lines.length } };
}

/** Labels and preview from a call's arguments; `name` is the normalised tool name. */
export function callPresentation(name: string, args: Record<string, unknown>): CallPresentation {
  const base = toolBaseName(name);
  switch (base) {
    case "github_commit_files":
      return commitPresentation(filePaths(args.files), textOf(args.repo) ?? textOf(args.repository));
    case "http_request":
      return httpPresentation(args);
    case "gmail_write":
    case "gmail_draft":
      return emailPreview(args);
    case "web_search":
    case "recall":
      return searchPresentation(baseLabels(base, undefined), queriesOf(args));
    case "contacts":
    case "exchange":
    case "gmail_read": {
      const query = queriesOf(args)[0];
      return query ? { preview: { kind: "search", query } } : {};
    }
    case "calendar_write":
      return eventPreview(args);
    case "vault":
      if (args.action === "search") return searchPresentation(baseLabels(base, "search"), queriesOf(args));
      if (args.action === "upload") return filesPreview(args.name, args.path);
      return {};
    case "docs_write":
    case "sheets_write":
    case "drive_write":
      return filesPreview(args.title, args.name);
    case "browser":
      return pagePreview(args);
    case "execute_code":
    case "shell":
      return codePresentation(args);
    default:
      return {};
  }
}
