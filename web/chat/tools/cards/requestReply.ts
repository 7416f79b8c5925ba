// What an outside service answered a request: its status and the first lines of its body.
import { fieldsOf, safeLink, textOf } from "../toolOutput";
import type { ReadOutput } from "../toolOutput";
import { shortValue } from "./cardData";

const STATUS_TEXTS: Record<number, string> = {
  200: "OK",
  201: "Created",
  202: "Accepted",
  204: "No Content",
  301: "Moved",
  302: "Found",
  304: "Not Modified",
  400: "Bad Request",
  401: "Unauthorized",
  403: "Forbidden",
  404: "Not Found",
  405: "Not Allowed",
  409: "Conflict",
  410: "Gone",
  413: "Too Large",
  415: "Unsupported Type",
  422: "Unprocessable",
  429: "Too Many Requests",
  500: "Server Error",
  501: "Not Implemented",
  502: "Bad Gateway",
  503: "Unavailable",
  504: "Timed Out",
};

export const statusText = (status: number): string | undefined => STATUS_TEXTS[status];

const BODY_LINES = 10;
// A reply without line breaks (minified, or a dump) would otherwise fill the card with one line.
const LINE_MAX = 300;

export interface RequestReply {
  status?: number;
  /** The first lines of the body. */
  lines: string[];
  /** Lines left out after them. */
  more: number;
  /** A web address the reply points at, when it is safe to open. */
  link?: string;
}

function bodyLines(body: unknown, fallback: string[]): string[] {
  if (typeof body === "string") return body.split(/\r?\n/);
  const object = fieldsOf(body);
  // An object reads as one line per key.
  if (object) return Object.entries(object).map(([key, value]) => `${key}: ${shortValue(value, 200)}`);
  if (body === undefined) return fallback;
  return shortValue(body, 10_000).split(/\r?\n/);
}

const LINK_FIELDS = ["url", "html_url", "web_url", "link", "href", "location", "deploy_url", "site_url"];

export function requestReply(output: ReadOutput): RequestReply {
  const reply = fieldsOf(output.json);
  const status = typeof reply?.status === "number" && Number.isInteger(reply.status) ? reply.status : undefined;
  const body = reply && status !== undefined ? (reply.body ?? reply.data) : output.json;
  const lines = bodyLines(body, output.lines).filter((line, i, all) => line.trim() !== "" || i < all.length - 1);
  const object = fieldsOf(body) ?? reply;
  const link = LINK_FIELDS.map((key) => safeLink(textOf(object?.[key]))).find((href) => href !== undefined);
  const shaped: RequestReply = {
    lines: lines.slice(0, BODY_LINES).map((line) => (line.length > LINE_MAX ? `${line.slice(0, LINE_MAX - 1)}…` : line)),
    more: Math.max(0, lines.length - BODY_LINES),
  };
  if (status !== undefined) shaped.status = status;
  if (link) shaped.link = link;
  return shaped;
}
