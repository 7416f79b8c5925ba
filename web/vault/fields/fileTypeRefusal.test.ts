import { describe, expect, it } from "vitest";
import { fileTypeRefusal, shortFileName } from "./fileTypeRefusal";

const file = (name: string, type = "") => ({ name, type });

describe("which files a field accepts", () => {
  it.each([
    ["no list takes anything", file("a.exe"), undefined, null],
    ["blank parts are no list", file("a.exe"), " , ", null],
    ["an extension, in any case", file("REPORT.PDF", "application/pdf"), ".pdf", null],
    ["a family of types", file("photo.heic", "image/heic"), "image/*", null],
    ["an exact type", file("data", "text/csv"), " Text/CSV ", null],
    ["extensions named in the refusal", file("a.png", "image/png"), ".pdf, .docx, text/plain", "That file is not accepted here. Choose a .pdf, .docx file."],
    ["types named when no extension is listed", file("a.png", "image/png"), "application/pdf,text/*", "That file is not accepted here. Choose a application/pdf, text/* file."],
    ["a name merely containing the extension", file("a.pdf.exe"), ".pdf", "That file is not accepted here. Choose a .pdf file."],
    ["a file without a type against types", file("notes"), "text/*", "That file is not accepted here. Choose a text/* file."],
  ])("%s", (_, given, accept, refusal) => {
    expect(fileTypeRefusal(given, accept)).toBe(refusal);
  });
});

describe("shortening long names", () => {
  const long = "q".repeat(120);
  it.each([
    ["a name of 90 stays", "a".repeat(86) + ".pdf", "a".repeat(86) + ".pdf"],
    ["the extension is kept", long + ".pdf", "q".repeat(85) + "….pdf"],
    ["a leading dot is no extension", "." + long, ("." + long).slice(0, 90)],
    ["a trailing dot is no extension", long + ".", long.slice(0, 90)],
    ["an extension too long to keep", "a." + "x".repeat(100), ("a." + "x".repeat(100)).slice(0, 90)],
  ])("%s", (_, name, shown) => {
    expect(shortFileName(name)).toBe(shown);
    expect(shortFileName(name).length).toBeLessThanOrEqual(90);
  });
});
