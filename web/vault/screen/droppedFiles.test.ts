import { describe, expect, it } from "vitest";
import { droppedFiles } from "./droppedFiles";

const file = (name: string) => new File(["x"], name);
const entry = (thing: File | "folder") => ({
  kind: "file",
  webkitGetAsEntry: () => ({ isDirectory: thing === "folder" }),
  getAsFile: () => (thing === "folder" ? null : thing),
});
const transfer = (items: unknown[], files: File[] = []) => ({ items, files }) as unknown as DataTransfer;

describe("what a drop carries", () => {
  it("counts folders and passes only the files on", () => {
    const dropped = droppedFiles(transfer([entry(file("a.pdf")), entry("folder"), entry(file("b.pdf")), { kind: "string" }]));
    expect(dropped.files.map((f) => f.name)).toEqual(["a.pdf", "b.pdf"]);
    expect(dropped.folders).toBe(1);
  });

  it("reads the file list when the drop has no items", () => {
    expect(droppedFiles(transfer([], [file("c.txt")])).files.map((f) => f.name)).toEqual(["c.txt"]);
  });
});
