// Reading what a tool returned. Outputs come from the agent's tools and from servers the user
// added, so nothing about them can be trusted: they may be cut short, of any shape, huge, or
// carry markup and links meant to be clicked. Everything here turns them into plain values and
// text; a link leaves only through `safeLink`.

/** What a card keeps of a call's output. */
export const CARD_OUTPUT_LIMIT = 20_000;

const ENVELOPE_OPEN = /^\s*<untrusted_tool_output source="[^"<>\n]*">\s*/;
const ENVELOPE_CLOSE = /\s*<\/untrusted_tool_output>\s*$/;

/** The output as text, whatever shape the event carried it in, cut to what a card keeps. */
export function outputText(output: unknown): string | undefined {
  if (output === undefined || output === null) return undefined;
  let text: string;
  if (typeof output === "string") text = output;
  else {
    try {
      text = JSON.stringify(output) ?? String(output);
    } catch {
      text = String(output);
    }
  }
  return text.slice(0, CARD_OUTPUT_LIMIT);
}

/** The text without the envelope that marks it as coming from outside (a cut output may lack its end). */
export function withoutEnvelope(text: string): string {
  if (!ENVELOPE_OPEN.test(text)) return text;
  return text.replace(ENVELOPE_OPEN, "").replace(ENVELOPE_CLOSE, "");
}

export type Fields = Record<string, unknown>;

export function fieldsOf(value: unknown): Fields | undefined {
  return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as Fields) : undefined;
}

/** A non-blank string, trimmed. */
export function textOf(value: unknown): string | undefined {
  if (typeof value !== "string") return undefined;
  const trimmed = value.trim();
  return trimmed === "" ? undefined : trimmed;
}

// ---- JSON that may be cut off

// Deeper nesting than any real reply has; past it the text is read as lines instead.
const MAX_DEPTH = 64;

class Cut extends Error {}

/**
 * Reads JSON field by field. At the point where the text breaks off the open arrays and objects
 * are closed with what they hold so far, and the field that was being read is left out.
 * Returns undefined when the text is not JSON at all.
 */
export function parsePartialJson(text: string): unknown {
  let at = 0;
  const space = () => {
    while (at < text.length && " \t\r\n".includes(text[at])) at += 1;
  };
  const fail = (): never => {
    throw new SyntaxError("not JSON");
  };
  // The text breaks off here: whatever is open is closed by the callers.
  const cut = (): never => {
    at = text.length;
    throw new Cut();
  };
  const string = (): string => {
    let out = "";
    at += 1;
    while (at < text.length) {
      const ch = text[at];
      if (ch === '"') {
        at += 1;
        return out;
      }
      if (ch === "\\") {
        const next = text[at + 1];
        if (next === undefined) cut();
        if (next === "u") {
          const hex = text.slice(at + 2, at + 6);
          if (hex.length < 4) cut();
          if (!/^[0-9a-fA-F]{4}$/.test(hex)) fail();
          out += String.fromCharCode(parseInt(hex, 16));
          at += 6;
          continue;
        }
        const escapes: Record<string, string> = { '"': '"', "\\": "\\", "/": "/", b: "\b", f: "\f", n: "\n", r: "\r", t: "\t" };
        if (!(next in escapes)) fail();
        out += escapes[next];
        at += 2;
        continue;
      }
      out += ch;
      at += 1;
    }
    return cut();
  };
  const value = (depth: number): unknown => {
    if (depth > MAX_DEPTH) fail();
    space();
    if (at >= text.length) cut();
    const ch = text[at];
    if (ch === "{") {
      const object: Fields = {};
      at += 1;
      space();
      if (text[at] === "}") {
        at += 1;
        return object;
      }
      for (;;) {
        space();
        if (at >= text.length) return object;
        if (text[at] !== '"') fail();
        let key: string;
        try {
          key = string();
        } catch (error) {
          if (error instanceof Cut) return object;
          throw error;
        }
        space();
        if (at >= text.length) return object;
        if (text[at] !== ":") fail();
        at += 1;
        try {
          object[key] = value(depth + 1);
        } catch (error) {
          if (error instanceof Cut) return object;
          throw error;
        }
        space();
        if (at >= text.length) return object;
        if (text[at] === ",") {
          at += 1;
          continue;
        }
        if (text[at] === "}") {
          at += 1;
          return object;
        }
        fail();
      }
    }
    if (ch === "[") {
      const array: unknown[] = [];
      at += 1;
      space();
      if (text[at] === "]") {
        at += 1;
        return array;
      }
      for (;;) {
        try {
          array.push(value(depth + 1));
        } catch (error) {
          if (error instanceof Cut) return array;
          throw error;
        }
        space();
        if (at >= text.length) return array;
        if (text[at] === ",") {
          at += 1;
          continue;
        }
        if (text[at] === "]") {
          at += 1;
          return array;
        }
        fail();
      }
    }
    if (ch === '"') return string();
    const literal = /^(?:-?(?:0|[1-9]\d*)(?:\.\d+)?(?:[eE][+-]?\d+)?|true|false|null)/.exec(text.slice(at, at + 40));
    if (!literal) {
      // The start of a literal the text ends inside of ("tr", "-").
      if (/^(?:t(?:r(?:u)?)?|f(?:a(?:l(?:s)?)?)?|n(?:u(?:l)?)?|-)$/.test(text.slice(at))) cut();
      fail();
    }
    at += literal![0].length;
    // A number the text ends on may be missing digits.
    if (at >= text.length && /\d$/.test(literal![0])) cut();
    return JSON.parse(literal![0]);
  };
  try {
    space();
    if (at >= text.length || (text[at] !== "{" && text[at] !== "[")) return undefined;
    const parsed = value(0);
    space();
    return at >= text.length ? parsed : undefined;
  } catch {
    return undefined;
  }
}

// ---- The output as a card reads it

export interface ReadOutput {
  /** The text without the envelope (and the texts of a content list, joined). */
  text: string;
  /** The JSON value, when the text is JSON (possibly read up to where it was cut). */
  json?: unknown;
  /** The text's lines, for outputs that are not JSON. */
  lines: string[];
}

/** A reply made of content parts, as tool servers send them: the texts joined. */
function contentText(json: unknown): string | undefined {
  const content = fieldsOf(json)?.content;
  if (!Array.isArray(content)) return undefined;
  const texts = content.map((part) => fieldsOf(part)?.text).filter((text): text is string => typeof text === "string");
  return texts.length > 0 ? texts.join("\n") : undefined;
}

function parseJson(text: string): unknown {
  const trimmed = text.trim();
  if (!trimmed.startsWith("{") && !trimmed.startsWith("[")) return undefined;
  try {
    return JSON.parse(trimmed) as unknown;
  } catch {
    return parsePartialJson(trimmed);
  }
}

const splitLines = (text: string): string[] => text.split(/\r?\n/);

/** Never throws; an output that is missing reads as empty text. */
export function readOutput(output: unknown): ReadOutput {
  const raw = withoutEnvelope(outputText(output) ?? "");
  let json = parseJson(raw);
  let text = raw;
  const joined = contentText(json);
  if (joined !== undefined) {
    text = withoutEnvelope(joined);
    json = parseJson(text);
  }
  return json === undefined ? { text, lines: splitLines(text) } : { text, json, lines: splitLines(text) };
}

// ---- Links

const SIGNED_PARAMS = new Set(["token", "expires", "signature", "sig", "access_token"]);

/**
 * The link when it may be shown: https only, and not a signed address (a "signed" path segment or
 * a query parameter that carries a credential or an expiry), which would hand out access.
 */
export function safeLink(raw: unknown): string | undefined {
  if (typeof raw !== "string") return undefined;
  let url: URL;
  try {
    url = new URL(raw.trim());
  } catch {
    return undefined;
  }
  if (url.protocol !== "https:" || url.username || url.password) return undefined;
  if (url.pathname.split("/").some((segment) => segment.toLowerCase() === "signed")) return undefined;
  for (const key of url.searchParams.keys()) {
    const name = key.toLowerCase();
    if (SIGNED_PARAMS.has(name) || name.startsWith("x-amz-")) return undefined;
  }
  return url.href;
}

/** The host of an address, without "www."; undefined when it is not one. */
export function hostOf(raw: string): string | undefined {
  try {
    return new URL(raw).hostname.replace(/^www\./, "") || undefined;
  } catch {
    return undefined;
  }
}

const HTTP_URL = /\bhttps?:\/\/[^\s"'<>()[\]{}]+/;

/** The first http(s) address in a text, without trailing punctuation. */
export function firstHttpUrl(text: string): string | undefined {
  const match = HTTP_URL.exec(text);
  return match ? match[0].replace(/[.,;:!?]+$/, "") : undefined;
}

const ENTITIES: Record<string, string> = { amp: "&", lt: "<", gt: ">", quot: '"', apos: "'", nbsp: "\u00a0" };

/** Text with HTML entities decoded; the result is still only ever shown as text. */
export function decodeEntities(text: string): string {
  return text.replace(/&(#x[0-9a-f]{1,6}|#\d{1,7}|[a-z]+\d*);/gi, (whole, name: string) => {
    const lower = name.toLowerCase();
    if (lower.startsWith("#")) {
      const code = lower.startsWith("#x") ? parseInt(lower.slice(2), 16) : parseInt(lower.slice(1), 10);
      return code > 0 && code <= 0x10ffff ? String.fromCodePoint(code) : whole;
    }
    return ENTITIES[lower] ?? whole;
  });
}
