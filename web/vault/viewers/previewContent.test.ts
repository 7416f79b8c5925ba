import { afterEach, describe, expect, it, vi } from "vitest";
import { buildPreviewContent, CONVERSION_FAILED_TEXT, LOAD_FAILED_TEXT, previewLoader } from "./previewContent";

const made: string[] = [];
afterEach(() => {
  made.splice(0).forEach((url) => URL.revokeObjectURL(url));
});

async function build(title: string, kind: string, bytes: Blob, converters = {}) {
  const content = await buildPreviewContent({ id: "i1", title, kind }, bytes, converters);
  made.push(content.url);
  return content;
}

async function typeBehind(url: string): Promise<string> {
  return (await (await fetch(url)).blob()).type;
}

describe("buildPreviewContent", () => {
  it("gives a PDF served as octet-stream the PDF type, so the reader takes it", async () => {
    const content = await build("report.PDF", "file", new Blob(["%PDF-1.4"], { type: "application/octet-stream" }));
    expect(content).toMatchObject({ mediaKind: "pdf", contentType: "application/pdf" });
    expect(content.text).toBeUndefined();
    expect(await typeBehind(content.url)).toBe("application/pdf");
  });

  it.each([
    ["a note, whatever its type", "ideas", "note", "image/png", "text"],
    ["a CSV", "rows.csv", "file", "text/csv", "table"],
    ["a Markdown file without a type", "read.md", "file", "", "text"],
  ])("reads %s as text", async (_, title, kind, type, mediaKind) => {
    const content = await build(title, kind, new Blob(["a,b\n1,2"], { type }));
    expect(content.mediaKind).toBe(mediaKind);
    expect(content.text).toBe("a,b\n1,2");
  });

  it.each([
    ["a DOCX", "letter.docx", "docx"],
    ["a PDF", "slides.pdf", "pdf"],
  ])("keeps the bytes of %s for its renderer", async (_, title, mediaKind) => {
    const content = await build(title, "file", new Blob([new Uint8Array([80, 75, 3, 4])]));
    expect(content.mediaKind).toBe(mediaKind);
    expect(new Uint8Array(content.buffer!)).toEqual(new Uint8Array([80, 75, 3, 4]));
  });

  it("converts workbooks and databases, and keeps why a conversion failed", async () => {
    const converters = {
      xlsx: vi.fn(async (bytes: ArrayBuffer) => `<p>${bytes.byteLength} bytes</p>`),
      sqlite: vi.fn(async () => {
        throw new Error("file is not a database");
      }),
    };
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    expect(await build("book.xlsx", "file", new Blob(["abc"]), converters)).toMatchObject({ mediaKind: "xlsx", html: "<p>3 bytes</p>" });
    expect(await build("data.db", "file", new Blob(["abc"]), converters)).toMatchObject({ mediaKind: "sqlite", htmlError: "file is not a database" });
    converters.sqlite.mockRejectedValueOnce("not an Error");
    expect((await build("data.db", "file", new Blob(["abc"]), converters)).htmlError).toBe(CONVERSION_FAILED_TEXT);
    expect(warn).toHaveBeenCalled();
  });
});

describe("previewLoader", () => {
  it.each([
    ["the error's own sentence", new Error("Could not load this item. Try again."), "Could not load this item. Try again."],
    ["the fallback when the failure says nothing", new Error(""), LOAD_FAILED_TEXT],
  ])("a failed fetch rejects with %s", async (_, failure, message) => {
    const load = previewLoader(() => Promise.reject(failure));
    await expect(load({ id: "i1", title: "a.txt", kind: "file" })).rejects.toThrow(message);
  });
});
