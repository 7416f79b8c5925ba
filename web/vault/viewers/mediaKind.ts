// Which viewer an item gets, and the MIME type its bytes are shown with. Both come from the
// type the service sent and the title's extension; the rows below are tried in order and the
// first that matches wins, so a file whose type and extension disagree goes to the earlier row.
import type { MediaKind } from "../types";

/**
 * The lower-cased text after the last dot of a title, or "" when there is no dot or the dot is
 * the first or the last character (".env" and "report." have no extension).
 */
export function extensionOf(title: string): string {
  const dot = title.lastIndexOf(".");
  if (dot <= 0 || dot === title.length - 1) return "";
  return title.slice(dot + 1).toLowerCase();
}

/** A content type without its parameters, trimmed and lower-cased ("Text/CSV; charset=utf-8" is "text/csv"). */
export function mimeEssence(contentType: string | null | undefined): string {
  return (contentType ?? "").split(";")[0].trim().toLowerCase();
}

interface KindRule {
  kind: MediaKind;
  mime: (mime: string) => boolean;
  extensions: readonly string[];
}

const KIND_RULES: readonly KindRule[] = [
  { kind: "image", mime: (m) => m.startsWith("image/"), extensions: ["png", "jpg", "jpeg", "gif", "webp", "bmp", "svg", "avif", "ico"] },
  { kind: "pdf", mime: (m) => m === "application/pdf", extensions: ["pdf"] },
  { kind: "video", mime: (m) => m.startsWith("video/"), extensions: ["mp4", "webm", "mov", "m4v", "ogv", "mkv"] },
  { kind: "audio", mime: (m) => m.startsWith("audio/"), extensions: ["mp3", "wav", "ogg", "oga", "m4a", "aac", "flac"] },
  { kind: "docx", mime: (m) => m.includes("wordprocessingml"), extensions: ["docx"] },
  { kind: "xlsx", mime: (m) => m.includes("spreadsheetml"), extensions: ["xlsx"] },
  { kind: "sqlite", mime: (m) => m === "application/vnd.sqlite3" || m === "application/x-sqlite3", extensions: ["sqlite", "sqlite3", "db"] },
  { kind: "table", mime: (m) => m === "text/csv" || m === "text/tab-separated-values", extensions: ["csv", "tsv"] },
  {
    kind: "text",
    mime: (m) => m.startsWith("text/") || m === "application/json" || m === "application/xml",
    extensions: ["txt", "md", "markdown", "log", "json", "xml", "yaml", "yml", "ini", "conf", "toml", "rtf"],
  },
];

/**
 * The viewer for an item. A note is text whatever it holds. An SVG counts as an image: the
 * viewers draw images as images, never as documents, so a script inside one does not run.
 */
export function mediaKindOf(item: { title: string; kind: string }, contentType: string | null | undefined): MediaKind {
  if (item.kind === "note") return "text";
  const mime = mimeEssence(contentType);
  const extension = extensionOf(item.title);
  const rule = KIND_RULES.find((r) => r.mime(mime) || r.extensions.includes(extension));
  return rule?.kind ?? "other";
}

const UNTYPED = new Set(["", "application/octet-stream", "binary/octet-stream"]);

const TYPE_BY_EXTENSION: Readonly<Record<string, string>> = {
  pdf: "application/pdf",
  png: "image/png",
  jpg: "image/jpeg",
  jpeg: "image/jpeg",
  gif: "image/gif",
  webp: "image/webp",
  bmp: "image/bmp",
  svg: "image/svg+xml",
  avif: "image/avif",
  ico: "image/x-icon",
  mp4: "video/mp4",
  webm: "video/webm",
  mov: "video/quicktime",
  m4v: "video/x-m4v",
  ogv: "video/ogg",
  mkv: "video/x-matroska",
  mp3: "audio/mpeg",
  wav: "audio/wav",
  ogg: "audio/ogg",
  oga: "audio/ogg",
  m4a: "audio/mp4",
  aac: "audio/aac",
  flac: "audio/flac",
};

export const UNKNOWN_CONTENT_TYPE = "application/octet-stream";

/**
 * The type the bytes are shown with: the one the service sent, unless it says nothing useful
 * and the extension names a type the web view can play or draw. A PDF is always shown as one,
 * so that the web view's reader takes it whatever the service called it.
 */
export function effectiveContentType(title: string, sentType: string | null | undefined, kind: MediaKind): string {
  if (kind === "pdf") return "application/pdf";
  const sent = (sentType ?? "").trim();
  if (UNTYPED.has(mimeEssence(sent))) return TYPE_BY_EXTENSION[extensionOf(title)] ?? (sent || UNKNOWN_CONTENT_TYPE);
  return sent;
}

/** The media kind and effective type of an item's content, as a loaded preview records them. */
export function classifyContent(item: { title: string; kind: string }, sentType: string | null | undefined): { mediaKind: MediaKind; contentType: string } {
  const mediaKind = mediaKindOf(item, sentType);
  return { mediaKind, contentType: effectiveContentType(item.title, sentType, mediaKind) };
}
