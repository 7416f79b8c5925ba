import { describe, expect, it } from "vitest";
import {
  attachmentStatusText,
  attachmentsReducer,
  isUploading,
  newAttachmentId,
  readyReferences,
  unuploadedFiles,
  type Attachment,
  type AttachmentAction,
} from "./attachments";

const report = new File([new Uint8Array(2048)], "report.pdf");
const ref = { itemId: "item-9", name: "Notes", kind: "note" };
const run = (actions: AttachmentAction[], start: Attachment[] = []) => actions.reduce(attachmentsReducer, start);

describe("attachmentsReducer", () => {
  it("walks an upload from queued to ready with the item the Vault returned", () => {
    const list = run([
      { type: "addFiles", entries: [{ localId: "att-1", file: report }] },
      { type: "uploading", localId: "att-1" },
      { type: "progress", localId: "att-1", progress: 41.6 },
    ]);
    expect(list[0]).toMatchObject({ phase: "uploading", progress: 42, kind: "file", source: "upload" });
    expect(isUploading(list)).toBe(true);
    const done = attachmentsReducer(list, { type: "uploaded", localId: "att-1", item: { id: "item-1", name: "report.pdf", kind: "document" } });
    expect(done[0]).toMatchObject({ phase: "ready", progress: 100, itemId: "item-1", kind: "document" });
    expect(readyReferences(done)).toEqual([{ itemId: "item-1", name: "report.pdf", kind: "document" }]);
    expect(unuploadedFiles(done)).toEqual([]);
  });

  it("ignores news about a row that was removed meanwhile", () => {
    const list = run([
      { type: "addFiles", entries: [{ localId: "att-1", file: report }] },
      { type: "remove", localId: "att-1" },
    ]);
    expect(attachmentsReducer(list, { type: "failed", localId: "att-1", error: "boom" })).toBe(list);
  });

  it("marks a failure with its text, falling back to the general sentence", () => {
    const list = run([{ type: "addFiles", entries: [{ localId: "att-1", file: report }] }, { type: "failed", localId: "att-1", error: "" }]);
    expect(list[0]).toMatchObject({ phase: "error", error: "Could not upload attachment." });
    expect(unuploadedFiles(list)).toHaveLength(1);
  });

  it("adds a Vault item once, and the picker toggles it off again", () => {
    const once = run([
      { type: "addReference", localId: "att-a", reference: ref },
      { type: "addReference", localId: "att-b", reference: ref },
    ]);
    expect(once).toHaveLength(1);
    expect(once[0]).toMatchObject({ source: "vault", phase: "ready", itemId: "item-9" });
    expect(attachmentsReducer(once, { type: "toggleReference", localId: "att-c", reference: ref })).toEqual([]);
  });
});

describe("attachmentStatusText", () => {
  const kindName = (kind: string) => (kind === "note" ? "Note" : kind);
  const size = (bytes: number) => `${bytes / 1024} KB`;
  const row = (change: Partial<Attachment>): Attachment => ({ localId: "a", fileName: "report.pdf", kind: "file", phase: "queued", progress: 0, source: "upload", ...change });

  it.each<[Partial<Attachment>, string]>([
    [{}, "Waiting to upload"],
    [{ phase: "uploading", progress: 30 }, "Uploading… 30%"],
    [{ phase: "error", error: "Disk full" }, "Disk full"],
    [{ phase: "error" }, "Upload failed"],
    [{ phase: "ready", file: report }, "PDF · 2 KB"],
    [{ phase: "ready", source: "vault", fileName: "Notes", kind: "note" }, "Note"],
  ])("%j reads %j", (change, text) => {
    expect(attachmentStatusText(row(change), kindName, size)).toBe(text);
  });
});

it("makes attachment ids of the agreed shape", () => {
  expect(newAttachmentId(1700, () => 0.5)).toBe("att-1700-iiiiiii");
  expect(newAttachmentId()).toMatch(/^att-\d+-[0-9a-z]{7}$/);
});
