import { describe, expect, it } from "vitest";
import { classifyContent, extensionOf } from "./mediaKind";

describe("extensionOf", () => {
  it.each([
    ["report.PDF", "pdf"],
    ["archive.tar.gz", "gz"],
    ["README", ""],
    ["report.", ""],
    [".env", ""],
    ["..", ""],
    ["a.b", "b"],
  ])("%j has extension %j", (title, extension) => {
    expect(extensionOf(title)).toBe(extension);
  });
});

describe("classifyContent", () => {
  it.each([
    // title, item kind, type sent, media kind, effective type
    ["report.PDF", "file", "application/octet-stream", "pdf", "application/pdf"],
    ["report.pdf", "file", "text/plain", "pdf", "application/pdf"],
    ["scan", "file", "Application/PDF", "pdf", "application/pdf"],
    ["notes.csv", "note", "text/csv", "text", "text/csv"],
    ["photo.png", "note", "image/png", "text", "image/png"],
    ["photo.JPG", "file", "", "image", "image/jpeg"],
    ["drawing.svg", "file", "application/octet-stream", "image", "image/svg+xml"],
    ["drawing.svg", "file", "image/svg+xml", "image", "image/svg+xml"],
    ["favicon.ico", "file", "binary/octet-stream", "image", "image/x-icon"],
    ["clip.mov", "file", null, "video", "video/quicktime"],
    ["song.oga", "file", "application/octet-stream; name=song.oga", "audio", "audio/ogg"],
    ["letter.docx", "file", "application/octet-stream", "docx", "application/octet-stream"],
    ["letter", "file", "application/vnd.openxmlformats-officedocument.wordprocessingml.document", "docx", "application/vnd.openxmlformats-officedocument.wordprocessingml.document"],
    ["book.XLSX", "file", "application/zip", "xlsx", "application/zip"],
    ["data.db", "file", "application/octet-stream", "sqlite", "application/octet-stream"],
    ["data", "file", "application/x-sqlite3", "sqlite", "application/x-sqlite3"],
    ["rows.tsv", "file", "text/plain", "table", "text/plain"],
    ["rows", "file", "text/csv; charset=utf-8", "table", "text/csv; charset=utf-8"],
    ["config.yml", "file", "application/octet-stream", "text", "application/octet-stream"],
    ["payload", "file", "application/json", "text", "application/json"],
    ["README", "file", "", "other", "application/octet-stream"],
    ["report.", "file", "application/octet-stream", "other", "application/octet-stream"],
    [".pdf", "file", "", "other", "application/octet-stream"],
    ["setup.exe", "file", "application/x-msdownload", "other", "application/x-msdownload"],
    // Type and extension disagree: the earlier row of the order wins.
    ["picture.pdf", "file", "image/png", "image", "image/png"],
    ["movie.png", "file", "video/mp4", "image", "video/mp4"],
    ["table.csv", "file", "text/plain", "table", "text/plain"],
  ])("%j (%s, %j) opens as %s shown as %j", (title, kind, sent, mediaKind, contentType) => {
    expect(classifyContent({ title, kind }, sent)).toEqual({ mediaKind, contentType });
  });
});
